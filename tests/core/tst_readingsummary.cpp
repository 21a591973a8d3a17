/*
 * Checks the tarot reading summary against fixed inputs. Card numbers must map to the right Major
 * Arcana flag, suit and rank. Draws written as short strings become TurnedCard values through
 * turnedCards, and summarizeReading must turn them into an exact list of sentences. Finally, the
 * compiled-in content files are copied into a temporary folder with one string replaced, and
 * loading SummaryTexts from that folder must report exactly one expected problem. Each test slot
 * runs once per row of its matching _data slot.
 */
#include "core/content.h"
#include "core/readingsummary.h"
#include "core/suits.h"
#include "core/summarytexts.h"
#include "core/tsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

// Lets DeckMode be a QTest column type, as addColumn<DeckMode> and QFETCH need.
Q_DECLARE_METATYPE(sorel::DeckMode)

namespace {

// The built-in content that summarizeReading uses to name cards in the expected sentences.
const Content &content()
{
    return Content::builtIn();
}

// Turned cards written as "card", "card r" for a reversed one and "card@slot" for a position
// other than the next: "45r 59 38@10".
std::vector<TurnedCard> turnedCards(const QString &written)
{
    // An empty or all-blank string gives no tokens and so an empty vector, which the "no cards"
    // row relies on.
    std::vector<TurnedCard> turned;
    // Slots count on from the previous token, even after an "@" jump. In "17 60r@10", 17 gets slot
    // 1; 60 first gets 2 and is then moved to 10; a further token would get 11.
    int slot = 0;
    // The token is taken by value so it can be cut down in place. SkipEmptyParts makes doubled
    // spaces harmless.
    for (QString token : written.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ++slot;
        // The "@" suffix has to be stripped before the reversed check, because "60r@10" ends with
        // "0", not "r".
        if (const qsizetype at = token.indexOf(QLatin1Char('@')); at >= 0) {
            // A number that toInt cannot read sets the slot to 0.
            slot = token.mid(at + 1).toInt();
            token.truncate(at);
        }
        TurnedCard card;
        card.slot = slot;
        card.orientation = Orientation::Upright;
        // Once "@n" is gone, a trailing "r" marks the card reversed, so "45r" is card 45 reversed
        // and "45" is card 45 upright.
        if (token.endsWith(QLatin1Char('r'))) {
            card.orientation = Orientation::Reversed;
            token.chop(1);
        }
        // A token that is not a number becomes card 0, which the first test treats as no card.
        card.card = token.toInt();
        turned.push_back(card);
    }
    return turned;
}

} // namespace

// Three data-driven tests of the summary code: card numbering, the sentences for chosen draws, and
// the checking of the texts.
class TestReadingSummary : public QObject {
    Q_OBJECT
  private slots:
    // The deck's numbering: the Major Arcana, then each suit from its King to its Ten.
    void cardsKnowTheirSuitAndRank_data();
    void cardsKnowTheirSuitAndRank();
    // The sentences of a table of chosen draws: how many Major Arcana, the suit that leads and
    // the suits missing, how many reversed, the ranks that repeat, and the first and last card
    // named together where the spread makes them situation and outcome.
    void sentencesOfDraws_data();
    void sentencesOfDraws();
    // The compiled-in texts pass the build's check; texts that break its rules are reported.
    void textsAreChecked_data();
    void textsAreChecked();
};

// Rows follow the numbering 1 to 22 for the Major Arcana, then 14 cards per suit: Batons 23 to 36,
// Cups 37 to 50, Swords 51 to 64, Pentacles 65 to 78. Within a suit the order is King, Queen,
// Knight, Page, Ace, then Two to Ten. For example, 59 is 51 + 8, the ninth Sword, which is Five.
void TestReadingSummary::cardsKnowTheirSuitAndRank_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("major");
    QTest::addColumn<QString>("suit");
    QTest::addColumn<QString>("rank");
    // Major Arcana cards have no suit and no rank word, so both expected strings are empty.
    QTest::newRow("The Magician") << 1 << true << ""
                                  << "";
    QTest::newRow("The Fool") << 22 << true << ""
                              << "";
    QTest::newRow("King of Batons") << 23 << false << "Batons"
                                    << "King";
    QTest::newRow("Ace of Batons") << 27 << false << "Batons"
                                   << "Ace";
    QTest::newRow("Ten Batons") << 36 << false << "Batons"
                                << "Ten";
    QTest::newRow("King of Cups") << 37 << false << "Cups"
                                  << "King";
    QTest::newRow("Page of Swords") << 54 << false << "Swords"
                                    << "Page";
    QTest::newRow("Five Swords") << 59 << false << "Swords"
                                 << "Five";
    QTest::newRow("Knight of Pentacles") << 67 << false << "Pentacles"
                                         << "Knight";
    QTest::newRow("Ten Pentacles") << 78 << false << "Pentacles"
                                   << "Ten";
    // The rows 79 and 0 lie on either side of the deck. They are not Major Arcana and have neither
    // suit nor rank.
    QTest::newRow("outside the deck") << 79 << false << ""
                                      << "";
    QTest::newRow("no card") << 0 << false << ""
                             << "";
}

void TestReadingSummary::cardsKnowTheirSuitAndRank()
{
    QFETCH(int, card);
    QFETCH(bool, major);
    QFETCH(QString, suit);
    QFETCH(QString, rank);
    QCOMPARE(isMajorArcana(card), major);
    // suitOf gives an optional-like value that is empty for cards without a suit. That case is
    // compared as a null QString, which equals the empty string in the row.
    const auto s = suitOf(card);
    QCOMPARE(s ? suitWord(*s) : QString(), suit);
    // For Major Arcana and out-of-range cards the rank word must come out empty.
    QCOMPARE(rankWord(rankOf(card)), rank);
}

// Each row gives the deck mode, the spread number, the draw in turnedCards' notation, and the full
// expected sentence list in order. The order is opening, Major Arcana count, leading suit, missing
// suits, reversed count, repeated ranks, and the first and last cards. A sentence is left out
// where its case does not arise.
void TestReadingSummary::sentencesOfDraws_data()
{
    QTest::addColumn<DeckMode>("deck");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QString>("turned");
    QTest::addColumn<QStringList>("sentences");
    const DeckMode full = DeckMode::FullDeck78;
    const DeckMode major = DeckMode::MajorArcana22;
    // Shared tail of the sentence for repeated Fives, joined to its count word in the first row.
    const QString fivePlural = QStringLiteral("appear together. Change and some friction are at "
                                              "hand; they will pass.");

    // Five Cups reversed, Five Swords, Three Cups reversed, Queen of Cups reversed, Five
    // Pentacles: the Celtic Cross's last card is not turned.
    QTest::newRow("dominant suit, repeated numbers, several reversed")
        << full << 2 << "45r 59 43r 38r 73"
        << QStringList{
               "Let me look at the five cards you have turned as one reading.",
               "No card of the Major Arcana appears. This is an everyday matter, and it rests "
               "in your own hands.",
               "Cups lead this reading. Theirs is the element of Water: feeling, love and what "
               "the heart already knows.",
               "No Batons appear, so Fire is absent. The will to act may have to be found "
               "before anything moves.",
               "Three of the five cards lie reversed. Much is held back or turned inward; be "
               "patient with what is slow to show itself.",
               "Three Fives " + fivePlural};
    // The Tower, The Star reversed, The Sun: past and result of the three-card spread.
    QTest::newRow("all Major Arcana of the full deck, first and last")
        << full << 5 << "16 17r 19"
        << QStringList{"Let me look at the three cards you have turned as one reading.",
                       "Every card you turned belongs to the Major Arcana. Strong forces are at "
                       "work here, larger than any one day.",
                       "One card lies reversed. A single part of this is held back for now.",
                       "What was, The Tower, leads through the present to The Sun."};
    // Cards 1 to 5 are read in spread 1, where the first and last cards are named as question and
    // course, the last one with its reversal. The reversed count is four of five because card 1
    // alone is upright.
    QTest::newRow("the Major Arcana alone, most reversed")
        << major << 1 << "1 2r 3r 4r 5r"
        << QStringList{
               "Let me look at the five cards you have turned as one reading.",
               "You read with the Major Arcana alone, so every card speaks of the larger forces "
               "in your life.",
               "Four of the five cards lie reversed. Much is held back or turned inward; be "
               "patient with what is slow to show itself.",
               "The question lies in The Magician, and your present course leads to The "
               "Hierophant reversed."};
    // Ace of Batons, Ace of Cups, Queen of Cups, Queen of Swords, Queen of Pentacles.
    QTest::newRow("the most repeated rank first, no suit missing")
        << full << 2 << "27 41 38 52 66"
        << QStringList{"Let me look at the five cards you have turned as one reading.",
                       "No card of the Major Arcana appears. This is an everyday matter, and it "
                       "rests in your own hands.",
                       "Cups lead this reading. Theirs is the element of Water: feeling, love and "
                       "what the heart already knows.",
                       "Every card lies upright. What is at work here is out in the open.",
                       "Three Queens appear together. Care, intuition and quiet strength carry "
                       "the day.",
                       "Two Aces appear together. New beginnings are near, more than one at once."};
    // The Magician, Death, Queen of Batons, Page of Cups: no suit has more than the others,
    // and two cards of the Minor Arcana say nothing of the suits they lack.
    QTest::newRow("half Major Arcana, a tie of suits, too few to miss a suit")
        << full << 2 << "1 13 24 40"
        << QStringList{"Let me look at the four cards you have turned as one reading.",
                       "Two of the four cards belong to the Major Arcana. Larger forces are "
                       "present, but the everyday holds its share.",
                       "Every card lies upright. What is at work here is out in the open."};
    // Wheel of Fortune, Two, Three and Four Batons (the Three reversed), Two and Three Cups.
    QTest::newRow("one Major Arcana, two suits missing, two ranks repeated")
        << full << 11 << "10 28 29r 30 42 43"
        << QStringList{"Let me look at the six cards you have turned as one reading.",
                       "One card belongs to the Major Arcana. A single larger force runs quietly "
                       "beneath an everyday matter.",
                       "Batons lead this reading. Theirs is the element of Fire: will, courage "
                       "and the spark that gets things moving.",
                       "No Swords appear, so Air is absent. Less weighing and more trusting may "
                       "be what this asks of you.",
                       "No Pentacles appear, so Earth is absent. Practical matters play little "
                       "part; keep one foot on the ground.",
                       "One card lies reversed. A single part of this is held back for now.",
                       "Two Twos appear together. Choices and partnerships ask for balance.",
                       "Two Threes appear together. Something is growing, and others have a hand "
                       "in it."};
    // Four Cups (cards 42 to 45): with a single suit present, no other suit is reported missing,
    // and Cups still lead.
    QTest::newRow("one suit alone names none missing")
        << full << 2 << "42 43 44 45"
        << QStringList{"Let me look at the four cards you have turned as one reading.",
                       "No card of the Major Arcana appears. This is an everyday matter, and it "
                       "rests in your own hands.",
                       "Cups lead this reading. Theirs is the element of Water: feeling, love and "
                       "what the heart already knows.",
                       "Every card lies upright. What is at work here is out in the open."};
    // The Star in the first position and Six Swords reversed in the tenth, nothing between.
    QTest::newRow("Celtic Cross ends, the last card reversed")
        << full << 2 << "17 60r@10"
        << QStringList{"Let me look at the two cards you have turned as one reading.",
                       "One card belongs to the Major Arcana. A single larger force runs quietly "
                       "beneath an everyday matter.",
                       "One card lies reversed. A single part of this is held back for now.",
                       "It begins with The Star and comes to rest in Six Swords reversed: read "
                       "the one in the light of the other."};
    // The Zodiac spread's first and last positions are a house and the overview.
    QTest::newRow("Zodiac ends are not named, all reversed")
        << major << 6 << "17r 18r@13"
        << QStringList{"Let me look at the two cards you have turned as one reading.",
                       "You read with the Major Arcana alone, so every card speaks of the larger "
                       "forces in your life.",
                       "Every card lies reversed. Nearly everything here is held back or turned "
                       "inward; look within before you look ahead."};
    // Spread 8 has its first position turned but not its last, so no sentence names the ends.
    QTest::newRow("first turned, last not")
        << major << 8 << "7 8r 9"
        << QStringList{
               "Let me look at the three cards you have turned as one reading.",
               "You read with the Major Arcana alone, so every card speaks of the larger forces in "
               "your life.",
               "One card lies reversed. A single part of this is held back for now."};
    // Fewer than two turned cards give no summary at all, not even the opening sentence.
    QTest::newRow("one card is no reading to sum up") << full << 2 << "45" << QStringList{};
    QTest::newRow("no cards") << full << 2 << "" << QStringList{};
}

void TestReadingSummary::sentencesOfDraws()
{
    QFETCH(DeckMode, deck);
    QFETCH(int, spread);
    QFETCH(QString, turned);
    QFETCH(QStringList, sentences);
    // The built-in texts are checked first, so a broken text file fails here rather than as a
    // confusing sentence mismatch.
    QVERIFY(SummaryTexts::builtIn().problems().isEmpty());
    QCOMPARE(
        summarizeReading(turnedCards(turned), deck, spread, content(), SummaryTexts::builtIn()),
        sentences);
}

// Each row names a content file and replaces every occurrence of `from` in it with `to`. The row
// then expects exactly one problem, ending with `problem`. An empty `from` leaves every file
// unchanged, and that must load with no problems.
void TestReadingSummary::textsAreChecked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("problem");
    const QString summary = QStringLiteral("summary.tsv");
    QTest::newRow("sound") << summary << ""
                           << ""
                           << "";
    // Replacing the whole rank Five line with nothing removes that case, and the message carries
    // the file name as a prefix.
    QTest::newRow("a case without its text")
        << summary
        << "rank\tFive\t{count} Fives appear together. Change and some friction are at hand; "
           "they will pass.\n"
        << ""
        << "summary.tsv: no text for rank \"Five\"";
    QTest::newRow("a blank the rule does not fill") << summary << "Every card lies upright."
                                                    << "Every {first} lies upright."
                                                    << "{first} is not filled in by reversed";
    QTest::newRow("a rank text that does not count") << summary << "{count} Kings appear"
                                                     << "Kings appear"
                                                     << "text lacks {count}";
    // Pointing the ends rule at spread 4 is refused because that spread has fewer than two
    // positions.
    QTest::newRow("the ends of a one-card spread")
        << summary << "ends\t11\t"
        << "ends\t4\t"
        << "\"4\" is not a spread of two or more positions";
    // The replacement keeps the original line and puts a new line before it, so the file only
    // gains an unknown case.
    QTest::newRow("an unknown case") << summary << "reversed\tmost\t"
                                     << "reversed\tmany\tMany are.\nreversed\tmost\t"
                                     << "unknown case \"many\" of reversed";
    QTest::newRow("an unknown rule") << summary << "opening\tany"
                                     << "greeting\tany\tHello.\nopening\tany"
                                     << "unknown rule \"greeting\"";
    QTest::newRow("a sentence without its stop") << summary << "out in the open."
                                                 << "out in the open"
                                                 << "text does not end with a full stop";
    QTest::newRow("doubled blanks")
        << summary << "Every card lies upright."
        << "Every card  lies upright."
        << "text empty, longer than 240 characters or with blanks at its ends or doubled";
    // "major most" already exists further on in the file, so inserting another copy before "major
    // some" makes it appear twice.
    QTest::newRow("a case given twice") << summary << "major\tsome\t"
                                        << "major\tmost\tMost.\nmajor\tsome\t"
                                        << "major \"most\" given twice";
    // The card name is changed in cards.tsv. Content itself must still load without problems, so
    // the mismatch has to be found by SummaryTexts, which is given that content.
    QTest::newRow("a card not named by its suit")
        << QStringLiteral("cards.tsv") << "59\tFive Swords"
        << "59\tFive Blades"
        << "card 59 \"Five Blades\" is not named by its rank Five and suit Swords";
}

void TestReadingSummary::textsAreChecked()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, problem);
    // The compiled-in content files, one of them changed.
    QTemporaryDir folder;
    // Every listed file is written out, so the folder differs from the compiled-in resources only
    // by the one replacement.
    const QStringList files{"cards.tsv",     "spreads.tsv",     "spread_places.tsv",
                            "positions.tsv", "major_texts.tsv", "general_texts.tsv",
                            "answers.txt",   "summary.tsv"};
    for (const QString &name : files) {
        QString text;
        // The resource prefix ":/content/" reads the copies compiled into the test binary.
        QVERIFY(readTextFile(QStringLiteral(":/content/") + name, &text));
        if (name == file && !from.isEmpty()) {
            // If `from` were absent, replace would do nothing and the row would silently test
            // unchanged files. The failure message shows the missing string.
            QVERIFY2(text.contains(from), qPrintable(from));
            text.replace(from, to);
        }
        QFile out(folder.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    const Content changed = Content::fromFolder(folder.path());
    // The changed content must still load cleanly, so any problem counted below comes from the
    // summary texts alone.
    QCOMPARE(changed.problems(), QStringList());
    // The texts are checked against the changed content, which is how the card-name row can be
    // caught here.
    const SummaryTexts texts = SummaryTexts::fromFolder(folder.path(), changed);
    if (problem.isEmpty()) {
        QCOMPARE(texts.problems(), QStringList());
        return;
    }
    // Exactly one problem is required, and the message lists all of them when that fails.
    QVERIFY2(texts.problems().size() == 1, qPrintable(texts.problems().join(QLatin1Char('\n'))));
    // Only the end is compared, since problems may begin with a file name or location, as in
    // "summary.tsv: ...".
    QVERIFY2(texts.problems().first().endsWith(problem), qPrintable(texts.problems().first()));
}

// Runs the slots with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestReadingSummary)
#include "tst_readingsummary.moc"
