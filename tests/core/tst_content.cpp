/*
 * Checks the tarot content tables and their checker. It covers the compiled-in content, card
 * numbering and picture names, lines fixed word for word, the form of attribute lines, repetition
 * across paragraphs, American spelling in the program's own texts, the British-spelling finder,
 * lookups outside the tables, and the problems reported for broken files. Content::builtIn()
 * supplies the tables to most checks, while Content::fromFolder() loads a folder and lists what it
 * finds wrong through problems(). The broken-file checks copy the seven content files from
 * resources into a temporary folder, change one string and look for the expected message.
 */
#include "core/content.h"
#include "core/spelling.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

class TestContent : public QObject {
    Q_OBJECT
  private slots:
    // The compiled-in content passes every check.
    void builtInContentIsSound();
    // Card numbers follow the suit rule: King, Queen, Knight, Page, Ace, Two .. Ten.
    void cardsFollowNumberingRule_data();
    void cardsFollowNumberingRule();
    // Lines that the design gives word for word.
    void fixedLinesStandAsGiven_data();
    void fixedLinesStandAsGiven();
    // Attribute lines: keyword lists for the Major Arcana, sentences for the others.
    void attributeLinesHaveTheirForm();
    // Paragraphs read as written, not as a template: a run of eight words stands in a
    // handful of paragraphs at most, and no two paragraphs of a card open alike.
    void paragraphsDoNotRepeatThemselves();
    // The texts the program wrote (attribute lines, paragraphs, answers, information windows)
    // keep to one spelling, the American one; the design's quoted names and headings (card
    // names and aliases, position headings) keep theirs and are not read here.
    void programTextsUseAmericanSpelling_data();
    void programTextsUseAmericanSpelling();
    // The content check names each British form it finds, with the American form, and leaves
    // American words alone, whatever their case.
    void spellingCheckFindsBritishForms_data();
    void spellingCheckFindsBritishForms();
    // Keys outside the tables give nothing.
    void lookupsOutsideTablesGiveNothing();
    // The checker catches a broken file.
    void checkerReportsBrokenFiles_data();
    void checkerReportsBrokenFiles();
    // Beside the tables, the checker reads the information windows' texts for their spelling.
    void checkerReadsInformationTexts();
};

void TestContent::builtInContentIsSound()
{
    const Content &c = Content::builtIn();
    // problems() lists each failed check as one line; joining them makes a failure show every
    // problem at once.
    QVERIFY2(c.problems().isEmpty(), qPrintable(c.problems().join(QLatin1Char('\n'))));
    // Card numbers run from 1 to 78, so card 78 is the last one that must exist.
    QVERIFY(c.card(78));
    QCOMPARE(c.answers().size(), 500);
    // The program reads its files without the text checks the build made; they pass them.
    const Content checked = Content::fromFolder(QStringLiteral(":/content"));
    // Loading the bundled resource folder through fromFolder runs the checker again on the files
    // as shipped, and it must find nothing there either.
    QVERIFY2(checked.problems().isEmpty(), qPrintable(checked.problems().join(QLatin1Char('\n'))));
}

void TestContent::cardsFollowNumberingRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "The Magician";
    QTest::newRow("21") << 21 << "The World";
    QTest::newRow("22") << 22 << "The Fool";
    // After the 22 Major Arcana, each suit has 14 cards in the order King, Queen, Knight, Page,
    // Ace, Two to Ten: Batons 23 to 36, Cups 37 to 50, Swords 51 to 64, Pentacles 65 to 78. So 39
    // is the Cups' Knight (37 King, 38 Queen).
    QTest::newRow("23") << 23 << "King of Batons";
    QTest::newRow("27") << 27 << "Ace of Batons";
    // Two to Ten are named without 'of', unlike the court cards and the Ace.
    QTest::newRow("28") << 28 << "Two Batons";
    QTest::newRow("39") << 39 << "Knight of Cups";
    QTest::newRow("40") << 40 << "Page of Cups";
    QTest::newRow("54") << 54 << "Page of Swords";
    // Swords begin with King at 51, so Ace is 55, Two 56 and Nine 63.
    QTest::newRow("63") << 63 << "Nine Swords";
    QTest::newRow("69") << 69 << "Ace of Pentacles";
    QTest::newRow("78") << 78 << "Ten Pentacles";
}

void TestContent::cardsFollowNumberingRule()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    const Card *card = Content::builtIn().card(number);
    QVERIFY(card);
    QCOMPARE(card->name, name);
    // The picture name is 'Card', the number and '.JPG' in that case, for example Card28.JPG.
    QCOMPARE(card->pictureFile(), QStringLiteral("Card%1.JPG").arg(number));
}

void TestContent::fixedLinesStandAsGiven_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const Content &c = Content::builtIn();
    // Attribute lines keep their prefix, with two blanks after 'OF', and their capitals exactly as
    // stored.
    QTest::newRow("card 1 positive")
        << c.card(1)->positive
        << "POSITIVE ATTRIBUTES OF  WILL, MASTERY AND SKILL, EDUCATION, "
           "FATE, HEALING, HEALTH, LAW, SCHOLARSHIP";
    QTest::newRow("card 1 reversed")
        << c.card(1)->reversed
        << "REVERSED ATTRIBUTES OF  TIMID, HESITATION, SHYNESS, CONCEIT, "
           "DECEPTION, MISFORTUNE, PRETENDERS";
    QTest::newRow("card 23 positive")
        << c.card(23)->positive
        << "POSITIVE ATTRIBUTES OF  A HONEST LOYAL PERSON DEDICATED TO "
           "TRADITIONAL VALUES. A MEDIATOR OR FATHER FIGURE.";
    QTest::newRow("card 42 reversed") << c.card(42)->reversed
                                      << "REVERSED ATTRIBUTES OF  DISPUTES AND CONFLICTS. "
                                         "UNFAITHFULNESS AND SEPARATION.";
    // joinedLine puts number, name and alias on one line with the separators shown, including two
    // blanks after the name.
    QTest::newRow("card 22 joined")
        << c.card(22)->joinedLine() << "22 - The Fool  - also known as -  The Spirit of the Aether";
    QTest::newRow("card 63 alias") << c.card(63)->alias << "The Lord of Dispair and Cruelty";
    // majorText takes card, house and orientation and is dereferenced here, so these rows rely on
    // it giving a text for them.
    QTest::newRow("card 2 house 7") << *c.majorText(2, 7, 1)
                                    << "COMPASSION AND CARING WILL BE DISPLAYED IN MARRIAGE, "
                                       "PARTNERSHIPS OR CLOSE RELATIONSHIPS. YOU MAY FIND YOURSELF "
                                       "INVOLVED IN A PUBLIC BENEFIT FOR THOSE LESS FORTUNATE THAN "
                                       "YOURSELF.";
    QTest::newRow("card 1 house 13")
        << *c.majorText(1, 13, 1)
        << "MUCH OF YOUR PERSONAL DEVELOPMENT IN THE FUTURE HAS BEEN PREDETERMINED. YOU WILL "
           "OBTAIN "
           "ALL THE KNOWLEDGE NECESSARY TO SUCCESSFULLY REALIZE YOUR DESIRES IN LIFE. THE KEY "
           "FACTOR "
           "IS THE OBTAINMENT OF ESSENTIAL SCHOLARSHIP NECESSARY TO MAKE YOUR EFFORTS TRIUMPHANT.";
    QTest::newRow("card 28 general")
        << *c.generalText(28)
        << "THE TWO OF BATONS REPRESENTS A MATURE PERSON WHO MAY PROVIDE YOU WITH ASSISTANCE TO "
           "OBTAIN YOUR DESIRES. REVERSED, HOWEVER, THE ASSISTANCE MAY RESULT IN YOUR DEPENDENCY "
           "ON "
           "THIS INDIVIDUAL WHO WILL SOON DOMINATE AND CONTROL THE ENTIRE SITUATION, POSSIBLY FOR "
           "HIS "
           "OWN GAIN.";
    // The stored heading has no colon at its end.
    QTest::newRow("spread 11 slot 1 has no colon")
        << c.position(11, 1)->heading << "THE DOMINATE BASIC CONDITIONS OF THE PAST";
    // answers() is zero-based, so answer 1 is at(0) and answer 500 is at(499).
    QTest::newRow("answer 1") << c.answers().at(0) << "Everyone says no.";
    QTest::newRow("answer 5") << c.answers().at(4) << "Well... Yes... This time.";
    QTest::newRow("answer 16") << c.answers().at(15) << "The outlook isn't so good.";
    QTest::newRow("answer 500") << c.answers().at(499) << "I just can not imagine it.";
}

void TestContent::fixedLinesStandAsGiven()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestContent::attributeLinesHaveTheirForm()
{
    const Content &c = Content::builtIn();
    for (int n = 1; n <= 78; ++n) {
        const Card *card = c.card(n);
        for (const QString &line : {card->positive, card->reversed}) {
            // Both 'POSITIVE ATTRIBUTES OF  ' and 'REVERSED ATTRIBUTES OF  ' are 24 characters
            // long, so mid(24) is the body after the two blanks.
            const QString body = line.mid(24);
            // Cards 1 to 22 may not have a full stop anywhere in the body; cards 23 to 78 must end
            // with one.
            if (n <= 22)
                QVERIFY2(!body.contains(QLatin1Char('.')), qPrintable(line));
            else
                QVERIFY2(body.endsWith(QLatin1Char('.')), qPrintable(line));
        }
    }
}

void TestContent::paragraphsDoNotRepeatThemselves()
{
    const Content &c = Content::builtIn();
    QStringList paragraphs;
    // Order matters here. The 22 x 13 x 2 = 572 major paragraphs come first, 26 per card in
    // house-then-orientation order, and the 78 general ones follow at indices 572 to 649. The
    // openings check below relies on this layout.
    for (int card = 1; card <= 22; ++card)
        for (int house = 1; house <= 13; ++house)
            for (int orientation = 1; orientation <= 2; ++orientation)
                paragraphs << *c.majorText(card, house, orientation);
    for (int card = 1; card <= 78; ++card)
        paragraphs << *c.generalText(card);

    QHash<QString, QSet<int>> runs;
    for (int i = 0; i < paragraphs.size(); ++i) {
        // Words are runs of capitals and apostrophes; any other character, lower case included,
        // separates them.
        const QStringList words =
            paragraphs[i].split(QRegularExpression(QStringLiteral("[^A-Z']+")), Qt::SkipEmptyParts);
        // Every window of eight consecutive words is a key, and its set records which paragraphs
        // hold it, so repeats inside one paragraph count once.
        for (int w = 0; w + 8 <= words.size(); ++w)
            runs[words.mid(w, 8).join(QLatin1Char(' '))].insert(i);
    }
    // A run found in more than three paragraphs fails, and the message names the run.
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        QVERIFY2(it.value().size() <= 3, qPrintable(it.key()));

    for (int card = 1; card <= 22; ++card) {
        QSet<QString> openings;
        for (int k = 0; k < 26; ++k) {
            // Paragraph (card-1)*26+k is one of that card's 26, and its opening is its first four
            // blank-separated words, punctuation kept.
            const QStringList words = paragraphs[(card - 1) * 26 + k].split(QLatin1Char(' '));
            openings.insert(words.mid(0, 4).join(QLatin1Char(' ')));
        }
        // At least 24 of a card's 26 openings must differ, which allows at most two repeats per
        // card.
        QVERIFY2(openings.size() >= 24, qPrintable(QStringLiteral("card %1").arg(card)));
    }
}

void TestContent::programTextsUseAmericanSpelling_data()
{
    // British forms, as a case-insensitive pattern, and the American forms used instead.
    QTest::addColumn<QString>("british");
    QTest::addColumn<QString>("american");
    QTest::newRow("colour") << "COLOUR"
                            << "COLOR";
    QTest::newRow("favour") << "FAVOUR"
                            << "FAVOR";
    QTest::newRow("honour") << "HONOUR"
                            << "HONOR";
    QTest::newRow("labour") << "LABOUR"
                            << "LABOR";
    QTest::newRow("neighbour") << "NEIGHBOUR"
                               << "NEIGHBOR";
    QTest::newRow("behaviour") << "BEHAVIOUR"
                               << "BEHAVIOR";
    QTest::newRow("judgement") << "JUDGEMENT"
                               << "JUDGMENT";
    // The word boundaries let FULFILL and FULFILLED through, while FULFIL and FULFILS match.
    QTest::newRow("fulfil") << "\\bFULFILS?\\b|FULFILMENT"
                            << "FULFILL, FULFILLMENT";
    QTest::newRow("skilful") << "SKILFUL|\\bWILFUL"
                             << "SKILLFUL, WILLFUL";
    QTest::newRow("travelled") << "TRAVELL|CANCELL(ED|ING)|QUARRELL|COUNSELL"
                               << "TRAVELED, CANCELED, QUARRELING, COUNSELOR";
    // Only the listed stems are tried, so words such as PROMISE or ADVISE never match; REALISATION
    // matches through ATION.
    QTest::newRow("recognise") << "(RECOGN|REAL|ORGAN|APOLOG)IS(E|ED|ES|ING|ATION)\\b"
                               << "-IZE, -IZATION";
    QTest::newRow("centre") << "CENTRE|SCEPTRE|THEATRE"
                            << "CENTER, SCEPTER, THEATER";
    QTest::newRow("pretence") << "(PRETEN|DEFEN|OFFEN|LICEN)CE\\b"
                              << "PRETENSE, DEFENSE, OFFENSE, LICENSE";
    QTest::newRow("grey") << "\\bGREY(ER|EST|ISH)?\\b"
                          << "GRAY";
    QTest::newRow("wellbeing") << "\\bWELLBEING"
                               << "WELL-BEING";
}

void TestContent::programTextsUseAmericanSpelling()
{
    QFETCH(QString, british);
    QFETCH(QString, american);
    const Content &c = Content::builtIn();
    // Each entry pairs a label for where the text came from with the text itself, so a failure
    // names the card, house, answer or file.
    QList<std::pair<QString, QString>> texts; // where, text
    for (int card = 1; card <= 78; ++card) {
        texts.append({QStringLiteral("card %1 positive").arg(card), c.card(card)->positive});
        texts.append({QStringLiteral("card %1 reversed").arg(card), c.card(card)->reversed});
        texts.append({QStringLiteral("general paragraph %1").arg(card), *c.generalText(card)});
    }
    for (int card = 1; card <= 22; ++card)
        for (int house = 1; house <= 13; ++house)
            for (int orientation = 1; orientation <= 2; ++orientation)
                texts.append({QStringLiteral("card %1 house %2 orientation %3")
                                  .arg(card)
                                  .arg(house)
                                  .arg(orientation),
                              *c.majorText(card, house, orientation)});
    for (qsizetype i = 0; i < c.answers().size(); ++i)
        texts.append({QStringLiteral("answer %1").arg(i + 1), c.answers().at(i)});
    // SOREL_INFO_DIR is a compile-time path to the information windows' texts; each .txt file
    // there is read whole as UTF-8.
    const QDir info(QStringLiteral(SOREL_INFO_DIR));
    const QStringList infoFiles = info.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // More than ten files are required, so an empty or wrong folder cannot pass with nothing read.
    QVERIFY(infoFiles.size() > 10);
    for (const QString &name : infoFiles) {
        QFile file(info.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        texts.append({name, QString::fromUtf8(file.readAll())});
    }

    // The match is case-insensitive, so the upper-case patterns also catch lower-case and
    // capitalized words in answers and information texts.
    const QRegularExpression pattern(british, QRegularExpression::CaseInsensitiveOption);
    QVERIFY(pattern.isValid());
    QStringList found;
    for (const auto &[where, text] : texts) {
        // match() finds only the first hit, so each text is reported at most once per pattern,
        // with the text matched and the American form to write.
        const QRegularExpressionMatch m = pattern.match(text);
        if (m.hasMatch())
            found << QStringLiteral("%1: %2 (write %3)").arg(where, m.captured(), american);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestContent::spellingCheckFindsBritishForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // britishSpellings returns one entry per British form, in text order, as the word found
    // followed by '(write ...)' with its American form.
    QTest::newRow("attribute line") << "A NEW LOVE OR DEEP EMOTIONAL FULFILMENT."
                                    << QStringList{"FULFILMENT (write FULFILLMENT)"};
    QTest::newRow("two forms") << "NEWS ARRIVES AND TRAVEL IS FAVOURED. A WISE COUNSELLOR."
                               << QStringList{"FAVOURED (write FAVORED)",
                                              "COUNSELLOR (write COUNSELOR)"};
    // The whole word is reported even when the British part sits inside it.
    QTest::newRow("inside a longer word") << "OVERCOMMITMENT AND DISORGANISATION."
                                          << QStringList{"DISORGANISATION (write DISORGANIZATION)"};
    QTest::newRow("-re before an ending")
        << "A SELF-CENTRED YOUTH IN THE THEATRE"
        << QStringList{"CENTRED (write CENTERED)", "THEATRE (write THEATER)"};
    // The suggestion follows the case of the word found: 'Colours' gives 'Colors' and 'realise'
    // gives 'realize'.
    QTest::newRow("lower case, capitalized")
        << "Colours fade; we realise it."
        << QStringList{"Colours (write Colors)", "realise (write realize)"};
    QTest::newRow("judgement") << "HARSH JUDGEMENT" << QStringList{"JUDGEMENT (write JUDGMENT)"};
    QTest::newRow("grey") << "a grey morning" << QStringList{"grey (write gray)"};
    // Words ending in -ISE or -ISES that are not British forms, words containing OUR, and the
    // American forms themselves must all give nothing.
    QTest::newRow("American words")
        << "A PROMISE, ADVICE TO ADVISE, AN ENTERPRISE, EXERCISES, YOUR HOUR, FOUR, FULFILLED, "
           "JUDGMENT, CONCENTRATED, COLOR, THE ANALYSES, A REALIZED HOPE, TRAVELED, CENTERED"
        << QStringList{};
}

void TestContent::spellingCheckFindsBritishForms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(britishSpellings(text), found);
}

void TestContent::lookupsOutsideTablesGiveNothing()
{
    const Content &c = Content::builtIn();
    // Cards exist only for 1 to 78, so 0 and 79 give nothing.
    QVERIFY(!c.card(0));
    QVERIFY(!c.card(79));
    QVERIFY(!c.position(4, 2));
    QVERIFY(!c.position(12, 1));
    // Major texts exist only for cards 1 to 22 and houses 1 to 13.
    QVERIFY(!c.majorText(23, 1, 1));
    QVERIFY(!c.majorText(1, 14, 1));
    QVERIFY(!c.generalText(79));
    QVERIFY(!c.place(4, 2));
    // Any orientation other than 1 reads as reversed.
    QCOMPARE(c.majorText(5, 3, 7), c.majorText(5, 3, 2));
}

void TestContent::checkerReportsBrokenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    // Each row names the file, the text whose first occurrence is replaced, its replacement, and
    // part of a problem line that must appear. Here 120 letters in place of PRETENDERS push card
    // 1's reversed line past 127 characters.
    QTest::newRow("long attribute line")
        << "cards.tsv"
        << "PRETENDERS" << QString(120, QLatin1Char('X')) << "longer than 127";
    QTest::newRow("lower case paragraph") << "major_texts.tsv"
                                          << "COMPASSION AND CARING"
                                          << "compassion and caring"
                                          << "not upper case";
    // Renumbering one position row from 13 to 14 puts the tables out of step, which the checker
    // reports.
    QTest::newRow("missing position") << "positions.tsv"
                                      << "6\t13\t"
                                      << "6\t14\t"
                                      << "position does not match";
    QTest::newRow("British attribute line") << "cards.tsv"
                                            << "HARSH JUDGMENT"
                                            << "HARSH JUDGEMENT"
                                            << "cards.tsv:21: British spelling JUDGEMENT";
    QTest::newRow("British paragraph") << "major_texts.tsv"
                                       << "SUCCESSFULLY REALIZE YOUR DESIRES"
                                       << "SUCCESSFULLY REALISE YOUR DESIRES"
                                       << "British spelling REALISE (write REALIZE)";
    QTest::newRow("British answer") << "answers.txt"
                                    << "Everyone says no."
                                    << "Everyone says no, neighbour."
                                    << "answers.txt:1: British spelling neighbour";
    // Deleting a sentence from card 28's general paragraph leaves it shorter, and the report about
    // it contains 'paragraph of'.
    QTest::newRow("short general paragraph")
        << "general_texts.tsv"
        << " REVERSED, HOWEVER, THE ASSISTANCE MAY RESULT IN YOUR DEPENDENCY ON THIS INDIVIDUAL"
        << ""
        << "paragraph of";
}

void TestContent::checkerReportsBrokenFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // All seven files are copied so that fromFolder finds a complete set and only the one change
    // below can cause the report.
    for (const char *name : {"cards.tsv", "spreads.tsv", "spread_places.tsv", "positions.tsv",
                             "major_texts.tsv", "general_texts.tsv", "answers.txt"})
        QVERIFY(QFile::copy(QStringLiteral(":/content/") + QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
    QFile f(dir.filePath(file));
    // The copy is made writable for its owner before it is opened for reading and writing.
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains(from));
    // Only the first occurrence of from is replaced.
    text.replace(text.indexOf(from), from.size(), to);
    // Truncating before writing leaves no tail of the old text when the new one is shorter.
    f.resize(0);
    f.write(text.toUtf8());
    f.close();

    const Content broken = Content::fromFolder(dir.path());
    // filter() keeps the problem lines that contain message as a substring, and at least one must.
    QVERIFY2(!broken.problems().filter(message).isEmpty(),
             qPrintable(broken.problems().join(QLatin1Char('\n'))));
}

void TestContent::checkerReadsInformationTexts()
{
    QTemporaryDir dir;
    for (const char *name : {"cards.tsv", "spreads.tsv", "spread_places.tsv", "positions.tsv",
                             "major_texts.tsv", "general_texts.tsv", "answers.txt"})
        QVERIFY(QFile::copy(QStringLiteral(":/content/") + QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
    // An empty info folder is valid and adds no problem on its own.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("info")));
    QVERIFY(Content::fromFolder(dir.path()).problems().isEmpty());

    QFile text(dir.filePath(QStringLiteral("info/help_note.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Only the second line holds a British form, so exactly one problem is expected.
    text.write("Note: every reading is kept.\nIts colours are kept too.\n");
    text.close();
    // Reports for information texts name the file relative to the folder and give the line, and
    // both forms keep the word's lower case.
    QCOMPARE(Content::fromFolder(dir.path()).problems(),
             QStringList{"info/help_note.txt:2: British spelling colours (write colors)"});
}

// Runs without widgets, through QTEST_GUILESS_MAIN.
QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
