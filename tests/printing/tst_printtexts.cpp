/*
 * Checks how print headings are built from card content. makePrintHeading turns a Card, an
 * optional second alias and a list of HeadingDifference entries into a PrintHeading for the small
 * or large layout, and appends a message to a string list for each difference it cannot apply. The
 * data-driven slots feed it hand-made cards. The other slots walk the built-in PrintTexts tables
 * for cards 1..78 and compare them with Content::builtIn(), the text shown on screen. The helpers
 * keep rows short: card() fills in default paragraphs, and words() compares text while ignoring
 * how many blanks separate the words.
 */
#include "core/content.h"
#include "printing/printtexts.h"

#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace sorel;

// Registering these types lets QTest::addColumn and QFETCH carry cards and difference lists as
// test data.
Q_DECLARE_METATYPE(sorel::Card)
Q_DECLARE_METATYPE(std::vector<sorel::HeadingDifference>)

namespace {

// Every slot reads the same built-in instance through this accessor.
const PrintTexts &tables()
{
    return PrintTexts::builtIn();
}

// Splits on single spaces and skips empty parts, so "OF  HOPE" and "OF HOPE" both give ["OF",
// "HOPE"]; comparisons through it ignore blank counts, including the prefix's double blank.
QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Builds a card named "Card N" whose paragraphs default to HOPE and DOUBT, so each row states only
// the text it is testing.
Card card(int number, const QString &alias, const QString &positive = {},
          const QString &reversed = {})
{
    Card c;
    c.number = number;
    c.name = QStringLiteral("Card %1").arg(number);
    c.alias = alias;
    // The two blanks after "OF" are the prefix the headings normally keep; only a Prefix
    // difference, as in the "prefix with one blank" row, changes it.
    c.positive = QStringLiteral("POSITIVE ATTRIBUTES OF  ") +
                 (positive.isEmpty() ? QStringLiteral("HOPE") : positive);
    c.reversed = QStringLiteral("REVERSED ATTRIBUTES OF  ") +
                 (reversed.isEmpty() ? QStringLiteral("DOUBT") : reversed);
    return c;
}

// Aggregate-initialises the fields in the order card, line, change, from, to.
HeadingDifference difference(int card, HeadingDifference::Line line,
                             HeadingDifference::Change change, const QString &from,
                             const QString &to)
{
    return HeadingDifference{card, line, change, from, to};
}

} // namespace

// QTest pairs each _data slot with the slot of the same name and runs that slot once per row it
// adds.
class TestPrintTexts : public QObject {
    Q_OBJECT
  private slots:
    // Attribute paragraphs: commas dropped for the Major Arcana only, the stated differences
    // applied, and a difference that no longer matches is reported.
    void attributeParagraphs_data();
    void attributeParagraphs();
    // Alias lines: a comma-joined pair on two lines, a second alias added below, and in the
    // large layout "The Lord of" becomes "The Mistress of" unless a card is stated otherwise.
    void aliasLines_data();
    void aliasLines();
    // The built-in print data matches the content it is made from.
    void builtInTablesHaveNoProblems();
    // Every built-in heading carries the screen's name and attribute words.
    void builtInHeadingsFollowScreen_data();
    void builtInHeadingsFollowScreen();
    // Exactly the cards stated carry two alias lines; card 8's are its two screen aliases.
    void twoAliasLinesForStatedCards();
    // The large layout's aliases differ from the small one's only by the Mistress rule, with
    // card 67 unchanged.
    void largeLayoutMistresses();
    // The stated differences of cards 2, 10 and 15 are printed.
    void statedDifferencesArePrinted();
    // Spread titles of the printout, letter for letter.
    void titles_data();
    void titles();
    // Keys outside the tables give nothing.
    void keysOutsideTables();
};

// Each row gives a card, its differences, the expected upright and reversed paragraphs, and how
// many problems must be reported.
void TestPrintTexts::attributeParagraphs_data()
{
    using L = HeadingDifference::Line;
    using C = HeadingDifference::Change;
    QTest::addColumn<Card>("card");
    QTest::addColumn<std::vector<HeadingDifference>>("differences");
    QTest::addColumn<QString>("upright");
    QTest::addColumn<QString>("reversed");
    QTest::addColumn<int>("problems");

    // bare is list with each ", " turned into " ", which is how a Major Arcana card (1..22) prints
    // it.
    const QString list = QStringLiteral(
        "VISION, COURAGE, TRUST, LEADERSHIP, CLARITY, HOPE, RESOLVE, GRACE, PATIENCE");
    const QString bare =
        QStringLiteral("VISION COURAGE TRUST LEADERSHIP CLARITY HOPE RESOLVE GRACE PATIENCE");
    QTest::newRow("major without commas")
        << card(3, "A", list) << std::vector<HeadingDifference>{}
        << "POSITIVE ATTRIBUTES OF  " + bare << "REVERSED ATTRIBUTES OF  DOUBT" << 0;
    // Card 30 lies outside 1..22, so its commas are printed as given.
    QTest::newRow("minor keeps commas")
        << card(30, "A", list) << std::vector<HeadingDifference>{}
        << "POSITIVE ATTRIBUTES OF  " + list << "REVERSED ATTRIBUTES OF  DOUBT" << 0;
    // Card 2 is a Major card, so its commas go as well: "FEAR, POSSESSIVENESS, ENVY" prints as
    // "FEAR POSSESSIVE ENVY".
    QTest::newRow("word printed shorter")
        << card(2, "A", "HOPE", "FEAR, POSSESSIVENESS, ENVY")
        << std::vector<HeadingDifference>{difference(2, L::Reversed, C::Words, "POSSESSIVENESS",
                                                     "POSSESSIVE")}
        << "POSITIVE ATTRIBUTES OF  HOPE"
        << "REVERSED ATTRIBUTES OF  FEAR POSSESSIVE ENVY" << 0;
    // "FEAR" occurs only as part of "FEARFUL", so no whole word matches. The paragraph keeps
    // FEARFUL, loses its comma, and the unmatched difference counts as one problem.
    QTest::newRow("word inside a longer word is kept")
        << card(2, "A", "HOPE", "FEARFUL, ENVY")
        << std::vector<HeadingDifference>{difference(2, L::Reversed, C::Words, "FEAR", "DREAD")}
        << "POSITIVE ATTRIBUTES OF  HOPE"
        << "REVERSED ATTRIBUTES OF  FEARFUL ENVY" << 1;
    // A run of words can be replaced as a unit: the first four words become the stated phrase, and
    // CLARITY through PATIENCE follow unchanged.
    QTest::newRow("words printed differently")
        << card(10, "A", "HOPE", list)
        << std::vector<HeadingDifference>{difference(10, L::Reversed, C::Words,
                                                     "VISION COURAGE TRUST LEADERSHIP",
                                                     "SAME AS ABOVE OVER A LONGER TIME")}
        << "POSITIVE ATTRIBUTES OF  HOPE"
        << "REVERSED ATTRIBUTES OF  SAME AS ABOVE OVER A LONGER TIME CLARITY HOPE RESOLVE GRACE "
           "PATIENCE"
        << 0;
    // "BAD LUCK" is not in the paragraph, so the text stays the comma-free list and one problem is
    // reported.
    QTest::newRow("words no longer match")
        << card(10, "A", "HOPE", list)
        << std::vector<HeadingDifference>{difference(10, L::Reversed, C::Words, "BAD LUCK", "X")}
        << "POSITIVE ATTRIBUTES OF  HOPE"
        << "REVERSED ATTRIBUTES OF  " + bare << 1;
    // A Prefix change on the Positive line swaps the whole two-blank prefix for the one-blank
    // form.
    QTest::newRow("prefix with one blank")
        << card(15, "A", list)
        << std::vector<HeadingDifference>{difference(
               15, L::Positive, C::Prefix, "POSITIVE ATTRIBUTES OF  ", "POSITIVE ATTRIBUTES OF ")}
        << "POSITIVE ATTRIBUTES OF " + bare << "REVERSED ATTRIBUTES OF  DOUBT" << 0;
    // The difference names card 15, so card 16 keeps its prefix and no problem is raised; a
    // difference is applied only to the card it names.
    QTest::newRow("difference of another card ignored")
        << card(16, "A", list)
        << std::vector<HeadingDifference>{difference(
               15, L::Positive, C::Prefix, "POSITIVE ATTRIBUTES OF  ", "POSITIVE ATTRIBUTES OF ")}
        << "POSITIVE ATTRIBUTES OF  " + bare << "REVERSED ATTRIBUTES OF  DOUBT" << 0;
}

// Both layouts must produce the same paragraphs. Because found is created anew for each layout,
// problems are counted per call.
void TestPrintTexts::attributeParagraphs()
{
    QFETCH(Card, card);
    QFETCH(std::vector<HeadingDifference>, differences);
    QFETCH(QString, upright);
    QFETCH(QString, reversed);
    QFETCH(int, problems);
    for (const bool large : {false, true}) {
        QStringList found;
        // An empty second alias is passed, since only the paragraphs are checked here.
        const PrintHeading heading = makePrintHeading(card, {}, differences, large, &found);
        QCOMPARE(heading.upright, upright);
        QCOMPARE(heading.reversed, reversed);
        // On failure, the reported problems are joined into the message so they show in the test
        // log.
        QVERIFY2(found.size() == problems, qPrintable(found.join(QLatin1Char('\n'))));
    }
}

// Rows give a card, a second alias, differences, the expected alias lines for each layout and the
// total problems over both calls.
void TestPrintTexts::aliasLines_data()
{
    using L = HeadingDifference::Line;
    using C = HeadingDifference::Change;
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("secondAlias");
    QTest::addColumn<std::vector<HeadingDifference>>("differences");
    QTest::addColumn<QStringList>("small");
    QTest::addColumn<QStringList>("large");
    QTest::addColumn<int>("problems");

    const std::vector<HeadingDifference> none;
    // A LargeLayout change whose from and to are both "The Lord of " tells the large layout to
    // keep that alias's "Lord" for card 67.
    const std::vector<HeadingDifference> keepLord{
        difference(67, L::Alias, C::LargeLayout, "The Lord of ", "The Lord of ")};
    QTest::newRow("one alias") << card(9, "The Prophet of the Eternal") << QString() << none
                               << QStringList{"The Prophet of the Eternal"}
                               << QStringList{"The Prophet of the Eternal"} << 0;
    // The comma splits the alias into two lines in both layouts, and the comma is dropped from the
    // printed lines.
    QTest::newRow("comma-joined pair on two lines")
        << card(8, "Fortitude, The Daughter of the Sword") << QString() << none
        << QStringList{"Fortitude", "The Daughter of the Sword"}
        << QStringList{"Fortitude", "The Daughter of the Sword"} << 0;
    QTest::newRow("second alias below")
        << card(4, "Son of the Morning") << "The Ruler of the Ram's Throne" << none
        << QStringList{"Son of the Morning", "The Ruler of the Ram's Throne"}
        << QStringList{"Son of the Morning", "The Ruler of the Ram's Throne"} << 0;
    // Only the large layout swaps a leading "The Lord of " for "The Mistress of "; "The Lord of
    // Love" becomes "The Mistress of Love".
    QTest::newRow("lord becomes mistress")
        << card(42, "The Lord of Love") << QString() << none << QStringList{"The Lord of Love"}
        << QStringList{"The Mistress of Love"} << 0;
    // The swap applies to the second alias line as well as the first.
    QTest::newRow("second alias of a lord")
        << card(7, "The Child of the Waters") << "The Lord of the Victorious Road" << none
        << QStringList{"The Child of the Waters", "The Lord of the Victorious Road"}
        << QStringList{"The Child of the Waters", "The Mistress of the Victorious Road"} << 0;
    QTest::newRow("stated lord stays") << card(67, "The Lord of the Fertile Land") << QString()
                                       << keepLord << QStringList{"The Lord of the Fertile Land"}
                                       << QStringList{"The Lord of the Fertile Land"} << 0;
    // keepLord names card 67, so it does not stop card 78 from becoming a Mistress.
    QTest::newRow("statement for another card")
        << card(78, "The Lord of Wealth") << QString() << keepLord
        << QStringList{"The Lord of Wealth"} << QStringList{"The Mistress of Wealth"} << 0;
    // "The Lordly Ones" does not start with "The Lord of " including its trailing blank, so it
    // stays unchanged.
    QTest::newRow("only the words The Lord of")
        << card(50, "The Lordly Ones") << QString() << none << QStringList{"The Lordly Ones"}
        << QStringList{"The Lordly Ones"} << 0;
    // The statement for card 67 finds no "The Lord of " to keep, and this row expects exactly one
    // problem over the two calls together.
    QTest::newRow("statement no longer matches")
        << card(67, "The Knight of the Fertile Land") << QString() << keepLord
        << QStringList{"The Knight of the Fertile Land"}
        << QStringList{"The Knight of the Fertile Land"} << 1;
}

// found is shared by the small and large calls, so problems is their combined count.
void TestPrintTexts::aliasLines()
{
    QFETCH(Card, card);
    QFETCH(QString, secondAlias);
    QFETCH(std::vector<HeadingDifference>, differences);
    QFETCH(QStringList, small);
    QFETCH(QStringList, large);
    QFETCH(int, problems);
    QStringList found;
    const PrintHeading smallHeading =
        makePrintHeading(card, secondAlias, differences, false, &found);
    const PrintHeading largeHeading =
        makePrintHeading(card, secondAlias, differences, true, &found);
    QCOMPARE(smallHeading.aliasLines, small);
    QCOMPARE(largeHeading.aliasLines, large);
    // The name line is the number, two blanks and the name; card 42 gives "42  Card 42". It must
    // be the same in both layouts.
    QCOMPARE(smallHeading.nameLine, QStringLiteral("%1  %2").arg(card.number).arg(card.name));
    QCOMPARE(largeHeading.nameLine, smallHeading.nameLine);
    QVERIFY2(found.size() == problems, qPrintable(found.join(QLatin1Char('\n'))));
}

// Both the screen content and the print tables must load without any reported problems; their
// lists are joined into the failure message.
void TestPrintTexts::builtInTablesHaveNoProblems()
{
    QVERIFY2(Content::builtIn().problems().isEmpty(),
             qPrintable(Content::builtIn().problems().join(QLatin1Char('\n'))));
    QVERIFY2(tables().problems().isEmpty(),
             qPrintable(tables().problems().join(QLatin1Char('\n'))));
}

// Runs the walk over the built-in headings once for each layout.
void TestPrintTexts::builtInHeadingsFollowScreen_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("small layout") << false;
    QTest::newRow("large layout") << true;
}

void TestPrintTexts::builtInHeadingsFollowScreen()
{
    QFETCH(bool, large);
    // Lines whose words the stated differences change; checked on their own below.
    const std::set<std::pair<int, bool>> stated{{2, false}, {10, false}};
    // For cards 1..78, both the screen card and the printed heading must exist.
    for (int number = 1; number <= 78; ++number) {
        const Card *screen = Content::builtIn().card(number);
        const PrintHeading *printed = tables().heading(number, large);
        QVERIFY(screen && printed);
        QCOMPARE(printed->nameLine, QStringLiteral("%1  %2").arg(number).arg(screen->name));
        for (const bool upright : {true, false}) {
            const QString &paragraph = upright ? printed->upright : printed->reversed;
            // The upright prefix is checked with one blank, so it also accepts the two-blank form;
            // this lets card 15's one-blank prefix pass. The reversed prefix must have two blanks.
            QVERIFY(paragraph.startsWith(upright ? "POSITIVE ATTRIBUTES OF "
                                                 : "REVERSED ATTRIBUTES OF  "));
            QString screenLine = upright ? screen->positive : screen->reversed;
            // Major cards print no commas, so commas are removed from the screen line before the
            // words are compared.
            if (number <= 22) {
                QVERIFY2(!paragraph.contains(','), qPrintable(paragraph));
                screenLine.remove(',');
            }
            if (stated.count({number, upright}))
                continue;
            // Compared word by word, so only the words and their order count, not the blanks.
            QCOMPARE(words(paragraph), words(screenLine));
        }
        for (const QString &alias : printed->aliasLines)
            QVERIFY2(!alias.isEmpty(), qPrintable(alias));
    }
}

// twoLines lists the cards printed with two alias lines; every other card must have exactly one,
// in both layouts.
void TestPrintTexts::twoAliasLinesForStatedCards()
{
    const std::set<int> twoLines{4, 5, 6, 7, 8, 11, 14, 15, 17};
    for (int number = 1; number <= 78; ++number) {
        for (const bool large : {false, true}) {
            const PrintHeading *heading = tables().heading(number, large);
            QVERIFY(heading);
            QCOMPARE(heading->aliasLines.size(), twoLines.count(number) ? 2 : 1);
            // The screen's alias is always the first printed one.
            QVERIFY(
                Content::builtIn().card(number)->alias.startsWith(heading->aliasLines.first()) ||
                (large && heading->aliasLines.first().startsWith("The Mistress of ")));
        }
    }
    // Card 8's screen alias is the comma-joined pair, printed on two lines.
    QCOMPARE(tables().heading(8, false)->aliasLines,
             (QStringList{"Fortitude", "The Daughter of the Sword"}));
    // The second aliases are ours and not a repeat of the first.
    for (int number : twoLines) {
        const QStringList &aliases = tables().heading(number, false)->aliasLines;
        QVERIFY(aliases[0] != aliases[1]);
    }
}

// The large layout must repeat the small one exactly, except for aliases starting "The Lord of ",
// which become "The Mistress of ". Card 67 is the one exception.
void TestPrintTexts::largeLayoutMistresses()
{
    const QString lord = QStringLiteral("The Lord of ");
    const QString mistress = QStringLiteral("The Mistress of ");
    int lordsSmall = 0;
    int lordsLarge = 0;
    for (int number = 1; number <= 78; ++number) {
        const PrintHeading *small = tables().heading(number, false);
        const PrintHeading *large = tables().heading(number, true);
        QCOMPARE(large->aliasLines.size(), small->aliasLines.size());
        QCOMPARE(large->nameLine, small->nameLine);
        QCOMPARE(large->upright, small->upright);
        QCOMPARE(large->reversed, small->reversed);
        for (qsizetype i = 0; i < small->aliasLines.size(); ++i) {
            const QString &s = small->aliasLines[i];
            const QString &l = large->aliasLines[i];
            // The small layout never prints "The Mistress of"; only the large layout creates it.
            QVERIFY2(!s.startsWith(mistress), qPrintable(s));
            // Each line counts as 0 or 1 here, so the totals are the number of alias lines
            // starting "The Lord of " in each layout.
            lordsSmall += s.startsWith(lord);
            lordsLarge += l.startsWith(lord);
            // For example, "The Lord of Love" becomes "The Mistress of " plus "Love".
            if (s.startsWith(lord) && number != 67)
                QCOMPARE(l, mistress + s.mid(lord.size()));
            else
                QCOMPARE(l, s);
        }
    }
    QCOMPARE(tables().heading(42, true)->aliasLines, QStringList{"The Mistress of Love"});
    QCOMPARE(tables().heading(67, true)->aliasLines, QStringList{"The Lord of the Fertile Land"});
    // 41 of the small layout's 42 lords become mistresses.
    QCOMPARE(lordsSmall, 42);
    QCOMPARE(lordsLarge, 1);
}

void TestPrintTexts::statedDifferencesArePrinted()
{
    // Card 15's upright paragraph starts with one blank after "OF".
    const QString devil = tables().heading(15, false)->upright;
    // One blank followed directly by a capital letter; a two-blank prefix fails this pattern.
    QVERIFY2(QRegularExpression("^POSITIVE ATTRIBUTES OF [A-Z]").match(devil).hasMatch(),
             qPrintable(devil));
    for (int number = 1; number <= 78; ++number) {
        if (number == 15)
            continue;
        const QString line = tables().heading(number, false)->upright;
        // Every other card keeps two blanks before its first attribute.
        QVERIFY2(QRegularExpression("^POSITIVE ATTRIBUTES OF  [A-Z]").match(line).hasMatch(),
                 qPrintable(line));
    }

    // Card 10 reversed: its first attributes are printed as stated, the rest as on screen.
    const PrintHeading *wheel = tables().heading(10, false);
    const QString stated =
        QStringLiteral("REVERSED ATTRIBUTES OF  SAME AS ABOVE OVER A LONGER TIME");
    // The stated phrase must be followed by a blank, so it is a whole-word run at the start of the
    // paragraph.
    QVERIFY2(wheel->reversed.startsWith(stated + QLatin1Char(' ')), qPrintable(wheel->reversed));
    QString screen = Content::builtIn().card(10)->reversed;
    screen.remove(',');
    // The remainder after the phrase, starting with its blank, must end the screen's comma-free
    // reversed line; so only the first words were replaced.
    QVERIFY(screen.endsWith(wheel->reversed.mid(stated.size())));

    // Card 2 reversed: one word printed as its shorter form, every other word as on screen.
    QString priestessScreen = Content::builtIn().card(2)->reversed;
    priestessScreen.remove(',');
    const QStringList screenWords = words(priestessScreen);
    const QStringList printedWords = words(tables().heading(2, false)->reversed);
    // Same word count: the change replaces a word and never adds or drops one.
    QCOMPARE(printedWords.size(), screenWords.size());
    int shortened = 0;
    for (qsizetype i = 0; i < screenWords.size(); ++i) {
        if (printedWords[i] == screenWords[i])
            continue;
        ++shortened;
        // The changed word must be a strict prefix of the screen word, such as POSSESSIVE from
        // POSSESSIVENESS.
        QVERIFY(screenWords[i].startsWith(printedWords[i]));
        QVERIFY(printedWords[i].size() < screenWords[i].size());
    }
    QCOMPARE(shortened, 1);
}

// Maps spread numbers to their exact printed titles; spreads not listed here are not checked for
// their title text.
void TestPrintTexts::titles_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<QString>("title");
    QTest::newRow("star") << 1 << "A Question and Answer or a Horoscope using the Star Spread";
    QTest::newRow("question and answer")
        << 3 << "A Question asked and Answered using the Question and Answer Spread";
    QTest::newRow("daily") << 4 << "Your Daily Horoscope";
    QTest::newRow("3 card")
        << 5 << "A Question and Answer or a Horoscope using the 3 Card Past, Present Future Spread";
    QTest::newRow("zodiac") << 6 << "Your Horoscope for the given time using the Zodiac Spread";
    QTest::newRow("weekly") << 10 << "Your Weekly Horoscope";
    QTest::newRow("9 card")
        << 11
        << "A Question and Answer or a Horoscope using the 9 Card Past, Presnt, Future Spread";
}

void TestPrintTexts::titles()
{
    QFETCH(int, spread);
    QFETCH(QString, title);
    // title() returns a pointer, null for a spread it lacks, so it is checked before being
    // dereferenced.
    QVERIFY(tables().title(spread));
    QCOMPARE(*tables().title(spread), title);
}

// Spread 0 and spread 12 have no title, and card numbers 0 and 79 give no heading in either
// layout.
void TestPrintTexts::keysOutsideTables()
{
    QVERIFY(!tables().title(0));
    QVERIFY(!tables().title(12));
    QVERIFY(!tables().heading(0, false));
    QVERIFY(!tables().heading(79, true));
}

QTEST_GUILESS_MAIN(TestPrintTexts)
#include "tst_printtexts.moc"
