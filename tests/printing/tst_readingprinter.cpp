/*
 * Checks how a reading is sent to a print sink, through printReading for a whole reading and
 * through ReadingPrinter's three steps on their own. RecordingSink records each call as a string,
 * such as font sizes, lines, page breaks and the end of the document, and fixedReading supplies
 * readings with known draws. expectedCalls rebuilds the whole printout from the print tables and
 * Content, so most slots compare the recorded calls with it exactly. The tests also cover
 * pagination, the title and positions of the spread chosen now, the texts of the deck chosen now,
 * a printer refusing at several points, and the current-card fields printReading leaves behind.
 */
#include "core/content.h"
#include "fixedreading.h"
#include "printing/readingprinter.h"
#include "recordingsink.h"

#include <QTest>

#include <set>

using namespace sorel;
using sorel::testing::fixedReading;
using sorel::testing::RecordingSink;

namespace {

// Screen content: spreads, positions and cards.
const Content &content()
{
    return Content::builtIn();
}

// Print data: titles, headings and texts.
const PrintTables &tables()
{
    return PrintTables::builtIn();
}

// The house a position gives its card: fixed by the spread or drawn for the slot.
double houseOf(const ReadingState &state, int position)
{
    const Position p = *content().position(state.spreadType, position);
    // A position's own house wins when it is non-zero. Otherwise the house drawn for the slot is
    // used; for example, position 3 with house 0 reads slotHouse[2].
    return p.house != 0 ? p.house : state.record.slotHouse[position - 1];
}

// The printout as the page structure describes it, built from the print tables.
QStringList expectedCalls(const ReadingState &state, bool large)
{
    // The printout starts with font size 10, five empty lines, the title and an empty line. Each
    // position then adds two empty lines, its heading block and the position's heading.
    QStringList calls{RecordingSink::fontCall(10)};
    calls << QString() << QString() << QString() << QString() << QString();
    calls << *tables().title(state.spreadType) << QString();
    const int positions = content().spread(state.spreadType)->cards;
    for (int k = 1; k <= positions; ++k) {
        const int card = state.record.slotCard[k - 1];
        const double orientation = state.record.slotOrientation[k - 1];
        calls << QString() << QString();
        // heading() is null for cards outside 1..78, so such a position keeps only its two empty
        // lines.
        if (const PrintHeading *heading = tables().heading(card, large))
            calls << heading->nameLine << heading->aliasLines << QString()
                  << (orientation == 1 ? heading->uprightLines : heading->reversedLines);
        calls << QString() << content().position(state.spreadType, k)->heading;
        calls << QString();
        // The deck mode in force now picks the text: the full deck uses the card's general text;
        // the 22-card deck uses the Major text for the card, its whole house and orientation 1 or
        // 2.
        const QStringList *text =
            state.deckMode == DeckMode::FullDeck78
                ? tables().generalText(card)
                : tables().majorText(card, int(houseOf(state, k)), orientation == 1 ? 1 : 2);
        if (text)
            calls << *text;
        // A break follows every third position only when more follow. With 13 positions, breaks
        // come after 3, 6, 9 and 12, giving 5 pages; with 3 positions there is none.
        if (k % 3 == 0 && k < positions) {
            calls << RecordingSink::pageCall();
            for (int i = 0; i < 7; ++i)
                calls << QString();
        }
    }
    calls << RecordingSink::endCall();
    return calls;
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
QList<int> printedCards(const QStringList &calls, bool large)
{
    QList<int> cards;
    for (const QString &call : calls)
        for (int card = 1; card <= 78; ++card)
            if (call == tables().heading(card, large)->nameLine)
                cards << card;
    return cards;
}

} // namespace

class TestReadingPrinter : public QObject {
    Q_OBJECT
  private slots:
    // Font size, 5 empty lines, title, a block per position, a new page with 7 empty lines
    // after positions 3, 6, 9 and 12 when another follows, the end of the document; the
    // current-card fields keep the last position's values.
    void printsSpreadPageByPage_data();
    void printsSpreadPageByPage();
    // Before the first draw only the title and the position headings are printed.
    void printsBeforeFirstDraw_data();
    void printsBeforeFirstDraw();
    // After End Reading and a card looked up from the Cards menu, the same reading is printed.
    void reprintsLastDraw();
    // A spread chosen after the draw decides title, positions and how many cards are printed;
    // the cards are the last draw's.
    void spreadChosenSinceDraw_data();
    void spreadChosenSinceDraw();
    // The deck chosen now decides the texts: general texts for the full deck whatever the
    // house and orientation, Major texts by house and orientation, none for minor cards.
    void deckChoosesTexts_data();
    void deckChoosesTexts();
    // A printer that gives up ends the reading at once, silently and without an end of
    // document; the fields hold what was set up to that point.
    void printerRefusalStopsReading_data();
    void printerRefusalStopsReading();
    // The heading block: two empty lines, then the card's lines when it is 1..78.
    void headingBlock_data();
    void headingBlock();
    // A position the spread lacks prints its blank line only and leaves the house alone.
    void missingPositionPrintsBlankLine();
    // The Major texts need a whole house 1..13; the general texts need no house.
    void textNeedsHouseInRange_data();
    void textNeedsHouseInRange();
    // Both layouts print the same lines but for the Mistress aliases of the large one.
    void layoutsDifferOnlyInAliases();
};

// Each row gives the spread, the deck, the layout, the page count and the positions on the last
// page. With three positions per page, 5 pages ending with 1 position means 13 positions, and 2
// pages ending with 2 means 5.
void TestReadingPrinter::printsSpreadPageByPage_data()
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

void TestReadingPrinter::printsSpreadPageByPage()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QFETCH(bool, large);
    QFETCH(int, pages);
    QFETCH(int, positionsOnLastPage);

    // before keeps a copy, because printReading changes the current-card fields of state.
    ReadingState state =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    const ReadingState before = state;
    RecordingSink sink;
    QVERIFY(printReading(state, large, sink));
    QCOMPARE(sink.calls, expectedCalls(before, large));

    const QList<QStringList> printed = sink.pages();
    QCOMPARE(printed.size(), pages);
    for (qsizetype page = 1; page < printed.size(); ++page) {
        // Every full page carries three position headings; the next page starts with the seven
        // empty lines of the break and the two of the next block.
        QCOMPARE(headingsOn(printed[page - 1], spread).size(), 3);
        QCOMPARE(printed[page].mid(0, 9), QStringList(9, QString())); // 7, then the block's 2
    }
    QCOMPARE(headingsOn(printed.last(), spread).size(), positionsOnLastPage);
    // The page lines start with the five empty lines rather than the font call, followed by the
    // title and an empty line.
    QCOMPARE(printed.first().mid(0, 7),
             (QStringList(5, QString()) << *tables().title(spread) << QString()));

    // The cursor fields hold the last position.
    const int last = content().spread(spread)->cards;
    // After printing, the current fields hold the last laid position's card, orientation and
    // house.
    QCOMPARE(state.currentCard, before.record.slotCard[last - 1]);
    QCOMPARE(state.currentOrientation, before.record.slotOrientation[last - 1]);
    QCOMPARE(state.currentHouse, houseOf(before, last));
    // The printed cards are exactly the record's first slots, one per position, in slot order.
    QCOMPARE(printedCards(sink.calls, large),
             QList<int>(before.record.slotCard.begin(), before.record.slotCard.begin() + last));
}

void TestReadingPrinter::printsBeforeFirstDraw_data()
{
    QTest::addColumn<int>("spread");
    QTest::newRow("celtic cross, as at start-up") << 2;
    QTest::newRow("zodiac") << 6;
    QTest::newRow("daily horoscope") << 4;
}

void TestReadingPrinter::printsBeforeFirstDraw()
{
    QFETCH(int, spread);
    ReadingState state;
    // A default state has no draw, so every slot's card is outside 1..78 and prints no heading
    // block or text.
    state.spreadType = spread;
    const ReadingState before = state;
    RecordingSink sink;
    QVERIFY(printReading(state, true, sink));
    QCOMPARE(sink.calls, expectedCalls(before, true));

    QStringList text;
    for (const QStringList &page : sink.pages())
        for (const QString &line : page)
            if (!line.isEmpty())
                text << line;
    QStringList titleAndHeadings{*tables().title(spread)};
    for (int k = 1; k <= content().spread(spread)->cards; ++k)
        titleAndHeadings << content().position(spread, k)->heading;
    // Apart from empty lines, only the title and the position headings appear.
    QCOMPARE(text, titleAndHeadings);
    QCOMPARE(state.currentCard, 0);
}

void TestReadingPrinter::reprintsLastDraw()
{
    // Spread 3 lays fewer than 13 positions, so slot 13's card 17 is drawn but not printed.
    ReadingState state = fixedReading(DeckMode::MajorArcana22, 3);
    RecordingSink first;
    QVERIFY(printReading(state, true, first));
    const ReadingState afterFirst = state;

    // End Reading keeps the draw; a card looked up from the Cards menu moves the cursor.
    QCOMPARE(state.record.slotCard[12], 17);
    // These values, which a Cards menu lookup would set, must not change the printout: the printer
    // takes its cards from the record.
    state.currentCard = 17;
    state.currentOrientation = 1;
    state.currentHouse = 3;
    RecordingSink second;
    QVERIFY(printReading(state, true, second));
    QCOMPARE(second.calls, first.calls);
    // Card 17 lies in slot 13, which this spread does not lay.
    QVERIFY(!second.calls.contains(tables().heading(17, true)->nameLine));
    // The second print sets the current fields back to those the first print left.
    QCOMPARE(state.currentCard, afterFirst.currentCard);
    QCOMPARE(state.currentHouse, afterFirst.currentHouse);
}

void TestReadingPrinter::spreadChosenSinceDraw_data()
{
    QTest::addColumn<int>("drawnUnder");
    QTest::addColumn<int>("chosenNow");
    QTest::newRow("zodiac, then 3 card") << 6 << 5;
    QTest::newRow("daily horoscope, then celtic cross") << 4 << 2;
    QTest::newRow("3 card, then zodiac") << 5 << 6;
}

void TestReadingPrinter::spreadChosenSinceDraw()
{
    QFETCH(int, drawnUnder);
    QFETCH(int, chosenNow);
    // The record comes from one spread while spreadType names another; printing must follow
    // spreadType.
    ReadingState state = fixedReading(DeckMode::FullDeck78, drawnUnder);
    state.spreadType = chosenNow;
    const ReadingState before = state;
    RecordingSink sink;
    QVERIFY(printReading(state, false, sink));
    QCOMPARE(sink.calls, expectedCalls(before, false));

    const int positions = content().spread(chosenNow)->cards;
    // Index 6 is the title: the font call and five empty lines come before it.
    QCOMPARE(sink.calls.mid(6, 1), QStringList{*tables().title(chosenNow)});
    QCOMPARE(
        printedCards(sink.calls, false),
        QList<int>(before.record.slotCard.begin(), before.record.slotCard.begin() + positions));
    QStringList headings;
    for (const QStringList &page : sink.pages())
        headings << headingsOn(page, chosenNow);
    QCOMPARE(headings.size(), positions);
    QCOMPARE(headings.last(), content().position(chosenNow, positions)->heading);
}

void TestReadingPrinter::deckChoosesTexts_data()
{
    QTest::addColumn<bool>("drawnFromFullDeck");
    QTest::addColumn<bool>("fullDeckNow");
    QTest::newRow("22 cards") << false << false;
    QTest::newRow("78 cards") << true << true;
    QTest::newRow("22-card draw read with 78") << false << true;
    QTest::newRow("78-card draw read with 22") << true << false;
}

void TestReadingPrinter::deckChoosesTexts()
{
    QFETCH(bool, drawnFromFullDeck);
    QFETCH(bool, fullDeckNow);
    // The weekly spread's seven positions take their houses from the slots, so flipping the slots
    // changes what the Major texts depend on.
    const int spread = 10; // Weekly Horoscope: seven random houses
    ReadingState state =
        fixedReading(drawnFromFullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    state.deckMode = fullDeckNow ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    ReadingState flipped = state;
    // Swaps orientation 1 and 2, and shifts each house by one within 1..12: 3 becomes 4, 12
    // becomes 1, and 13 becomes 2.
    for (double &o : flipped.record.slotOrientation)
        o = o == 1 ? 2 : 1;
    for (double &h : flipped.record.slotHouse)
        h = int(h) % 12 + 1;

    RecordingSink sink;
    RecordingSink flippedSink;
    QVERIFY(printReading(state, true, sink));
    QVERIFY(printReading(flipped, true, flippedSink));

    const QStringList calls = sink.calls;
    for (int k = 1; k <= 7; ++k) {
        const int card = state.record.slotCard[k - 1];
        const QString heading = content().position(spread, k)->heading;
        // The heading is followed by an empty line, so the text starts two calls later.
        const qsizetype at = calls.indexOf(heading);
        QVERIFY(at > 0);
        QCOMPARE(calls[at + 1], QString());
        const QStringList *expected =
            fullDeckNow ? tables().generalText(card)
                        : tables().majorText(card, int(state.record.slotHouse[k - 1]),
                                             state.record.slotOrientation[k - 1] == 1 ? 1 : 2);
        // A minor card read with the 22-card deck has no Major text, so nothing follows the
        // heading's empty line but the next block's empty line, a page break or the end.
        if (!fullDeckNow && card > 22) {
            QVERIFY(!expected);
            // The block ends with the heading's empty line: the next block or page follows.
            const QString next = calls[at + 2];
            QVERIFY2(next.isEmpty() || next == RecordingSink::pageCall() ||
                         next == RecordingSink::endCall(),
                     qPrintable(next));
            continue;
        }
        QVERIFY(expected);
        QCOMPARE(calls.mid(at + 2, expected->size()), *expected);
        // The general text is the same whatever the house and orientation; the Major one
        // follows them.
        const qsizetype flippedAt = flippedSink.calls.indexOf(heading);
        const bool sameText = flippedSink.calls.mid(flippedAt + 2, expected->size()) == *expected;
        // The general text must survive the flip unchanged, and the Major text must change with
        // it.
        QCOMPARE(sameText, fullDeckNow);
    }
}

void TestReadingPrinter::printerRefusalStopsReading_data()
{
    QTest::addColumn<int>("failFrom");
    // failFrom is the index of the first call the sink refuses; cursorPosition is the position
    // whose values the current fields hold when printing stops.
    QTest::addColumn<int>("cursorPosition"); // 0: the fields are untouched

    // Zodiac with the full deck; call indexes into its full printout.
    const ReadingState state = fixedReading(DeckMode::FullDeck78, 6);
    const QStringList full = expectedCalls(state, true);
    // A refusal at position 5's heading finds the fields already set to position 5, so the printer
    // sets them before printing that heading.
    const qsizetype fifthHeading = full.indexOf(content().position(6, 5)->heading);
    QTest::newRow("no printer: the font size is refused") << 0 << 0;
    QTest::newRow("first line") << 1 << 0;
    QTest::newRow("title") << 6 << 0;
    QTest::newRow("inside the fifth position") << int(fifthHeading) << 5;
    // The first page break after position 5's heading follows position 6.
    QTest::newRow("new page after the sixth position")
        << int(full.indexOf(RecordingSink::pageCall(), fifthHeading)) << 6;
    // Refusing only the end call leaves the fields at the last of zodiac's 13 positions.
    QTest::newRow("end of document") << int(full.size() - 1) << 13;
}

void TestReadingPrinter::printerRefusalStopsReading()
{
    QFETCH(int, failFrom);
    QFETCH(int, cursorPosition);
    ReadingState state = fixedReading(DeckMode::FullDeck78, 6);
    const ReadingState before = state;
    RecordingSink sink;
    sink.failFrom = failFrom;
    // printReading returns false once the sink refuses; no call is made after the refusal, and the
    // recorded calls are exactly those before failFrom.
    QVERIFY(!printReading(state, true, sink));
    QCOMPARE(sink.callsAfterRefusal, 0);
    QCOMPARE(sink.calls, expectedCalls(before, true).mid(0, failFrom));
    QVERIFY(!sink.calls.contains(RecordingSink::endCall()));
    if (cursorPosition == 0) {
        QCOMPARE(state.currentCard, before.currentCard);
        QCOMPARE(state.currentOrientation, before.currentOrientation);
        QCOMPARE(state.currentHouse, before.currentHouse);
    } else {
        QCOMPARE(state.currentCard, before.record.slotCard[cursorPosition - 1]);
        QCOMPARE(state.currentOrientation, before.record.slotOrientation[cursorPosition - 1]);
    }
}

// Cards 0 and 79 fall outside 1..78 and print only the two empty lines. Orientation 0 is not 1, so
// it prints the reversed lines.
void TestReadingPrinter::headingBlock_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<double>("orientation");
    QTest::addColumn<bool>("printed");
    QTest::newRow("no card yet") << 0 << 0.0 << false;
    QTest::newRow("first card") << 1 << 1.0 << true;
    QTest::newRow("Knight of Cups, reversed") << 39 << 2.0 << true;
    QTest::newRow("Page of Cups") << 40 << 1.0 << true;
    QTest::newRow("last card") << 78 << 2.0 << true;
    QTest::newRow("past the deck") << 79 << 1.0 << false;
    QTest::newRow("orientation 0 reads as reversed") << 22 << 0.0 << true;
}

void TestReadingPrinter::headingBlock()
{
    QFETCH(int, card);
    QFETCH(double, orientation);
    QFETCH(bool, printed);
    for (const bool large : {false, true}) {
        ReadingState state;
        state.currentCard = card;
        state.currentOrientation = orientation;
        RecordingSink sink;
        // The printer is built directly, and printCardHeader reads only the current card and
        // orientation from state.
        ReadingPrinter printer(state, large, sink, content(), tables());
        QVERIFY(printer.printCardHeader());
        QStringList expected{QString(), QString()};
        if (printed) {
            const PrintHeading *h = tables().heading(card, large);
            expected << h->nameLine << h->aliasLines << QString()
                     << (orientation == 1 ? h->uprightLines : h->reversedLines);
        }
        QCOMPARE(sink.calls, expected);
    }
}

void TestReadingPrinter::missingPositionPrintsBlankLine()
{
    ReadingState state = fixedReading(DeckMode::MajorArcana22, 4);
    // The daily spread has a single position, so position 2 is missing.
    state.currentHouse = 7;
    RecordingSink sink;
    ReadingPrinter printer(state, false, sink, content(), tables());
    QVERIFY(printer.printPositionMeaning(2));
    // A missing position adds only the empty line and leaves the house at 7.
    QCOMPARE(sink.calls, QStringList{QString()});
    QCOMPARE(state.currentHouse, 7.0);
    QVERIFY(printer.printPositionMeaning(1));
    // The calls accumulate: position 1 adds its empty line and its heading. It also sets the
    // current house from the slot, since the fixed house is checked through the slot value.
    QCOMPARE(sink.calls, (QStringList{QString(), QString(), "YOUR HOROSCOPE FOR THE DAY:"}));
    QCOMPARE(state.currentHouse, state.record.slotHouse[0]);
}

// For the 22-card deck, the house must be a whole number from 1 to 13 and the card from 1 to 22.
// The full deck ignores the house and accepts cards up to 78.
void TestReadingPrinter::textNeedsHouseInRange_data()
{
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<int>("card");
    QTest::addColumn<double>("house");
    QTest::addColumn<bool>("printed");
    QTest::newRow("22: house 1") << false << 5 << 1.0 << true;
    QTest::newRow("22: house 13") << false << 5 << 13.0 << true;
    QTest::newRow("22: house 0") << false << 5 << 0.0 << false;
    QTest::newRow("22: house 14") << false << 5 << 14.0 << false;
    QTest::newRow("22: house 2.5") << false << 5 << 2.5 << false;
    QTest::newRow("22: card 0") << false << 0 << 3.0 << false;
    QTest::newRow("22: card 23") << false << 23 << 3.0 << false;
    QTest::newRow("78: house 0") << true << 5 << 0.0 << true;
    QTest::newRow("78: card 78") << true << 78 << 14.0 << true;
    QTest::newRow("78: card 79") << true << 79 << 3.0 << false;
}

void TestReadingPrinter::textNeedsHouseInRange()
{
    QFETCH(bool, fullDeck);
    QFETCH(int, card);
    QFETCH(double, house);
    QFETCH(bool, printed);
    ReadingState state;
    state.deckMode = fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    state.currentCard = card;
    state.currentHouse = house;
    state.currentOrientation = 2;
    RecordingSink sink;
    // printInterpretation reports success even when it prints nothing, because a missing text is
    // not a printer refusal.
    QVERIFY(ReadingPrinter(state, false, sink, content(), tables()).printInterpretation());
    if (!printed) {
        QVERIFY(sink.calls.isEmpty());
        return;
    }
    const QStringList *expected =
        fullDeck ? tables().generalText(card) : tables().majorText(card, int(house), 2);
    QCOMPARE(sink.calls, *expected);
}

// Zodiac with the full deck is drawn once and printed in both layouts from separate copies, so
// both print the same cards.
void TestReadingPrinter::layoutsDifferOnlyInAliases()
{
    const ReadingState drawn = fixedReading(DeckMode::FullDeck78, 6);
    ReadingState smallState = drawn;
    ReadingState largeState = drawn;
    RecordingSink small;
    RecordingSink large;
    QVERIFY(printReading(smallState, false, small));
    QVERIFY(printReading(largeState, true, large));
    QCOMPARE(large.calls.size(), small.calls.size());
    int differing = 0;
    for (qsizetype i = 0; i < small.calls.size(); ++i) {
        if (small.calls[i] == large.calls[i])
            continue;
        ++differing;
        QVERIFY2(small.calls[i].startsWith("The Lord of "), qPrintable(small.calls[i]));
        // 12 is the length of "The Lord of ", so the rest of the alias must carry over unchanged
        // after "The Mistress of ".
        QCOMPARE(large.calls[i], "The Mistress of " + small.calls[i].mid(12));
    }
    // The drawn zodiac must contain at least one Lord alias, or the check would pass without
    // testing the swap.
    QVERIFY(differing > 0);
}

QTEST_GUILESS_MAIN(TestReadingPrinter)
#include "tst_readingprinter.moc"
