#include "core/content.h"
#include "core/reading.h"
#include "fixedreading.h"
#include "printing/printedreading.h"

#include <QTest>

#include <set>

using namespace sorel;
using sorel::testing::fixedReading;

namespace {

const Content &content()
{
    return Content::builtIn();
}

const PrintTexts &texts()
{
    return PrintTexts::builtIn();
}

// The printout as the page structure describes it, built from the print texts: a list of
// paragraphs, "--page--" where the paper starts a new page.
QStringList expectedParagraphs(const ReadingSnapshot &reading)
{
    QStringList out(5, QString());
    out << *texts().title(reading.spread) << QString();
    const int positions = content().spread(reading.spread)->cards;
    for (int k = 1; k <= positions; ++k) {
        const int card = reading.record.slotCard[k - 1];
        const Orientation orientation = reading.record.slotOrientation[k - 1];
        out << QString() << QString();
        if (const PrintHeading *heading = texts().heading(card, reading.largeLayout))
            out << heading->nameLine << heading->aliasLines << QString()
                << (orientation == Orientation::Upright ? heading->upright : heading->reversed);
        const auto meaning = reading::positionMeaning(reading.spread, k, reading.record, content());
        out << QString() << meaning->heading << QString();
        if (const auto text =
                reading::interpretation(reading.deck, card, meaning->house, orientation, content()))
            out << *text;
        if (k % 3 == 0 && k < positions)
            out << QStringLiteral("--page--") << QStringList(7, QString());
    }
    return out;
}

QStringList paragraphs(const PrintedReading &printed)
{
    QStringList out;
    for (const PrintedParagraph &p : printed) {
        if (p.startsPage)
            out << QStringLiteral("--page--");
        out << p.text;
    }
    return out;
}

QList<QStringList> pages(const PrintedReading &printed)
{
    QList<QStringList> result{QStringList()};
    for (const PrintedParagraph &p : printed) {
        if (p.startsPage)
            result << QStringList();
        result.last() << p.text;
    }
    return result;
}

// The position headings found on one page, in order.
QStringList headingsOn(const QStringList &page, int spread)
{
    QStringList found;
    std::set<QString> headings;
    for (int slot = 1; slot <= 13; ++slot)
        if (const auto p = content().position(spread, slot))
            headings.insert(p->heading);
    for (const QString &line : page)
        if (headings.count(line))
            found << line;
    return found;
}

// The cards whose name lines appear in a printout, in order.
QList<int> printedCards(const QStringList &lines, bool large)
{
    QList<int> cards;
    for (const QString &line : lines)
        for (int card = 1; card <= 78; ++card)
            if (line == texts().heading(card, large)->nameLine)
                cards << card;
    return cards;
}

} // namespace

class TestPrintedReading : public QObject {
    Q_OBJECT
  private slots:
    // Five empty lines, the title, a block per position, a new page with 7 empty lines after
    // positions 3, 6, 9 and 12 when another follows; the texts are the screen's own.
    void printsSpreadPageByPage_data();
    void printsSpreadPageByPage();
    // Before the first draw only the title and the position headings are printed.
    void printsBeforeFirstDraw_data();
    void printsBeforeFirstDraw();
    // A spread chosen after the draw decides title, positions and how many cards are printed;
    // the cards are the last draw's, and a card the spread does not lay is not printed.
    void spreadChosenSinceDraw_data();
    void spreadChosenSinceDraw();
    // The deck chosen now decides the texts: general texts for the full deck whatever the
    // house and orientation, Major texts by house and orientation, and a minor card of a
    // full-deck draw keeps its general text.
    void deckChoosesTexts_data();
    void deckChoosesTexts();
    // The heading block: the card's name, aliases and the attributes of its orientation;
    // nothing for a card outside the catalogue.
    void headingBlock_data();
    void headingBlock();
    // Both layouts print the same paragraphs but for the Mistress aliases of the large one.
    void layoutsDifferOnlyInAliases();
    // Mireva's summary, when she gave one, follows the last card under its heading, on the
    // last card's page; without one nothing is added.
    void summaryFollowsTheLastCard_data();
    void summaryFollowsTheLastCard();
};

void TestPrintedReading::printsSpreadPageByPage_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("positionsOnLastPage");

    QTest::newRow("daily horoscope") << 4 << false << true << 1 << 1;
    QTest::newRow("3 card past present future") << 5 << false << false << 1 << 3;
    QTest::newRow("zodiac, 22 cards") << 6 << false << true << 5 << 1;
    QTest::newRow("zodiac, 78 cards, small") << 6 << true << false << 5 << 1;
    QTest::newRow("celtic cross, 78 cards") << 2 << true << true << 4 << 1;
    QTest::newRow("star") << 1 << false << false << 2 << 2;
    QTest::newRow("planetary") << 7 << false << true << 3 << 2;
    QTest::newRow("9 card past present future") << 11 << true << false << 3 << 3;
}

void TestPrintedReading::printsSpreadPageByPage()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QFETCH(bool, large);
    QFETCH(int, pages);
    QFETCH(int, positionsOnLastPage);

    const ReadingSnapshot reading =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread, large);
    const PrintedReading printed = printedReading(reading);
    QCOMPARE(paragraphs(printed), expectedParagraphs(reading));

    const QList<QStringList> onPaper = ::pages(printed);
    QCOMPARE(onPaper.size(), pages);
    for (qsizetype page = 1; page < onPaper.size(); ++page) {
        QCOMPARE(headingsOn(onPaper[page - 1], spread).size(), 3);
        QCOMPARE(onPaper[page].mid(0, 9), QStringList(9, QString())); // 7, then the block's 2
    }
    QCOMPARE(headingsOn(onPaper.last(), spread).size(), positionsOnLastPage);
    QCOMPARE(onPaper.first().mid(0, 7),
             (QStringList(5, QString()) << *texts().title(spread) << QString()));
    const int last = content().spread(spread)->cards;
    QCOMPARE(printedCards(paragraphs(printed), large),
             QList<int>(reading.record.slotCard.begin(), reading.record.slotCard.begin() + last));
}

void TestPrintedReading::printsBeforeFirstDraw_data()
{
    QTest::addColumn<int>("spread");
    QTest::newRow("celtic cross, as at start-up") << 2;
    QTest::newRow("zodiac") << 6;
    QTest::newRow("daily horoscope") << 4;
}

void TestPrintedReading::printsBeforeFirstDraw()
{
    QFETCH(int, spread);
    ReadingSnapshot reading;
    reading.spread = spread;
    QStringList text;
    for (const PrintedParagraph &p : printedReading(reading))
        if (!p.text.isEmpty())
            text << p.text;
    QStringList titleAndHeadings{*texts().title(spread)};
    for (int k = 1; k <= content().spread(spread)->cards; ++k)
        titleAndHeadings << content().position(spread, k)->heading;
    QCOMPARE(text, titleAndHeadings);
}

void TestPrintedReading::spreadChosenSinceDraw_data()
{
    QTest::addColumn<int>("drawnUnder");
    QTest::addColumn<int>("chosenNow");
    QTest::newRow("zodiac, then 3 card") << 6 << 5;
    QTest::newRow("daily horoscope, then celtic cross") << 4 << 2;
    QTest::newRow("3 card, then zodiac") << 5 << 6;
    QTest::newRow("zodiac, then question and answer") << 6 << 3;
}

void TestPrintedReading::spreadChosenSinceDraw()
{
    QFETCH(int, drawnUnder);
    QFETCH(int, chosenNow);
    ReadingSnapshot reading = fixedReading(DeckMode::FullDeck78, drawnUnder, false);
    reading.spread = chosenNow;
    const QStringList printed = paragraphs(printedReading(reading));
    QCOMPARE(printed, expectedParagraphs(reading));

    const int positions = content().spread(chosenNow)->cards;
    QCOMPARE(printed.mid(5, 1), QStringList{*texts().title(chosenNow)});
    const QList<int> cards = printedCards(printed, false);
    QCOMPARE(cards, QList<int>(reading.record.slotCard.begin(),
                               reading.record.slotCard.begin() + positions));
    // The thirteenth card lies in a position only the Zodiac Spread lays.
    QCOMPARE(cards.contains(reading.record.slotCard[12]), chosenNow == 6);
    QStringList headings;
    for (const QStringList &page : pages(printedReading(reading)))
        headings << headingsOn(page, chosenNow);
    QCOMPARE(headings.size(), positions);
    QCOMPARE(headings.last(), content().position(chosenNow, positions)->heading);
}

void TestPrintedReading::deckChoosesTexts_data()
{
    QTest::addColumn<bool>("drawnFromFullDeck");
    QTest::addColumn<bool>("fullDeckNow");
    QTest::newRow("22 cards") << false << false;
    QTest::newRow("78 cards") << true << true;
    QTest::newRow("22-card draw read with 78") << false << true;
    QTest::newRow("78-card draw read with 22") << true << false;
}

void TestPrintedReading::deckChoosesTexts()
{
    QFETCH(bool, drawnFromFullDeck);
    QFETCH(bool, fullDeckNow);
    const int spread = 10; // Weekly Horoscope: seven random houses
    ReadingSnapshot reading =
        fixedReading(drawnFromFullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    reading.deck = fullDeckNow ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    ReadingSnapshot flipped = reading;
    for (Orientation &o : flipped.record.slotOrientation)
        o = o == Orientation::Upright ? Orientation::Reversed : Orientation::Upright;
    for (int &h : flipped.record.slotHouse)
        h = h % 12 + 1;

    const QStringList printed = paragraphs(printedReading(reading));
    const QStringList printedFlipped = paragraphs(printedReading(flipped));
    for (int k = 1; k <= 7; ++k) {
        const int card = reading.record.slotCard[k - 1];
        const QString heading = content().position(spread, k)->heading;
        const qsizetype at = printed.indexOf(heading);
        QVERIFY(at > 0);
        QCOMPARE(printed[at + 1], QString());
        const bool general = fullDeckNow || card > 22;
        const QString expected =
            general ? *content().generalText(card)
                    : *content().majorText(card, reading.record.slotHouse[k - 1],
                                           int(reading.record.slotOrientation[k - 1]));
        QCOMPARE(printed[at + 2], expected);
        // The general text is the same whatever the house and orientation; the Major one
        // follows them.
        const qsizetype flippedAt = printedFlipped.indexOf(heading);
        QCOMPARE(printedFlipped[flippedAt + 2] == expected, general);
    }
}

void TestPrintedReading::headingBlock_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("printed");
    QTest::newRow("no card yet") << 0 << false << false;
    QTest::newRow("first card") << 1 << false << true;
    QTest::newRow("Knight of Cups, reversed") << 39 << true << true;
    QTest::newRow("Page of Cups") << 40 << false << true;
    QTest::newRow("last card, reversed") << 78 << true << true;
    QTest::newRow("past the deck") << 79 << false << false;
}

void TestPrintedReading::headingBlock()
{
    QFETCH(int, card);
    QFETCH(bool, reversed);
    QFETCH(bool, printed);
    for (const bool large : {false, true}) {
        ReadingSnapshot reading;
        reading.spread = 4; // one position
        reading.largeLayout = large;
        reading.record.slotCard[0] = card;
        reading.record.slotOrientation[0] = reversed ? Orientation::Reversed : Orientation::Upright;
        const QStringList all = paragraphs(printedReading(reading));
        // After the title and its empty line, the block's two empty lines.
        QStringList expected{QString(), QString()};
        if (printed) {
            const PrintHeading *h = texts().heading(card, large);
            expected << h->nameLine << h->aliasLines << QString()
                     << (reversed ? h->reversed : h->upright);
        }
        expected << QString() << QStringLiteral("YOUR HOROSCOPE FOR THE DAY:");
        QCOMPARE(all.mid(7, expected.size()), expected);
    }
}

void TestPrintedReading::layoutsDifferOnlyInAliases()
{
    const QStringList small =
        paragraphs(printedReading(fixedReading(DeckMode::FullDeck78, 6, false)));
    const QStringList large =
        paragraphs(printedReading(fixedReading(DeckMode::FullDeck78, 6, true)));
    QCOMPARE(large.size(), small.size());
    int differing = 0;
    for (qsizetype i = 0; i < small.size(); ++i) {
        if (small[i] == large[i])
            continue;
        ++differing;
        QVERIFY2(small[i].startsWith("The Lord of "), qPrintable(small[i]));
        QCOMPARE(large[i], "The Mistress of " + small[i].mid(12));
    }
    QVERIFY(differing > 0);
}

void TestPrintedReading::summaryFollowsTheLastCard_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<QString>("summary");
    const QString summary =
        QStringLiteral("Let me look at the five cards you have turned as one reading. Cups lead "
                       "this reading. Three Fives appear together.");
    QTest::newRow("celtic cross, 78 cards") << 2 << true << summary;
    QTest::newRow("daily horoscope") << 4 << false << summary;
    QTest::newRow("zodiac, 22 cards") << 6 << false << summary;
    QTest::newRow("celtic cross without a summary") << 2 << true << QString();
}

void TestPrintedReading::summaryFollowsTheLastCard()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QFETCH(QString, summary);
    ReadingSnapshot reading =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    const QStringList cards = expectedParagraphs(reading);
    reading.summary = summary;
    const PrintedReading printed = printedReading(reading);
    QStringList expected = cards;
    if (!summary.isEmpty())
        expected << QString() << QString() << QStringLiteral("MIREVA SUMS UP:") << QString()
                 << summary;
    QCOMPARE(paragraphs(printed), expected);
    QCOMPARE(::pages(printed).size(), cards.count(QStringLiteral("--page--")) + 1);
}

QTEST_GUILESS_MAIN(TestPrintedReading)
#include "tst_printedreading.moc"
