#include "core/content.h"
#include "core/journal.h"
#include "core/journalpatterns.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

namespace {

// A kept reading of chosen cards: `laid` are the spread's positions from the first, the rest of
// the thirteen entries are cards the table never showed. A card number below zero lies
// reversed.
JournalEntry keptReading(const QDateTime &at, DeckMode deck, int spread, std::vector<int> laid)
{
    JournalEntry entry;
    entry.laidAt = at;
    entry.deckMode = deck;
    entry.spreadType = spread;
    // Cards that are never on the table: the last ones of each deck.
    const int unseen = deck == DeckMode::FullDeck78 ? 66 : 10;
    for (int i = 0; i < 13; ++i) {
        const int written = i < int(laid.size()) ? laid[i] : unseen + i;
        entry.record.drawnCards[i] = entry.record.slotCard[i] = std::abs(written);
        entry.record.slotOrientation[i] =
            written < 0 || i >= int(laid.size()) ? Orientation::Reversed : Orientation::Upright;
        if (i < 12)
            entry.record.slotHouse[i] = i + 1;
    }
    return entry;
}

QDateTime noonOf(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// A month's figures in one line: readings, cards, reversed, full-deck cards, of them Major
// Arcana, Batons, Cups, Swords, Pentacles.
QString monthLine(const MonthPattern &m)
{
    return QStringLiteral("%1 r%2 c%3 v%4 f%5 m%6 B%7 C%8 S%9 P%10")
        .arg(m.month.toString(QStringLiteral("yyyy-MM")))
        .arg(m.readings)
        .arg(m.cards)
        .arg(m.reversed)
        .arg(m.fullDeckCards)
        .arg(m.fullDeckMajor)
        .arg(m.fullDeckSuits[0])
        .arg(m.fullDeckSuits[1])
        .arg(m.fullDeckSuits[2])
        .arg(m.fullDeckSuits[3]);
}

} // namespace

class TestJournalPatterns : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // The figures of a small journal over a period: only the positions each spread lays count,
    // chance follows each reading's deck and spread, months without readings lie between the
    // first and the last, and the cards above chance come furthest first.
    void figuresOfAPeriod_data();
    void figuresOfAPeriod();
    // The shares a chart shows, in percent, and nothing divided by nothing; the order of the
    // cards above chance.
    void shares();
    // A closed journal has no patterns, and says so by its empty figures.
    void closedJournalHasNone();

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<Journal> m_journal;
};

void TestJournalPatterns::initTestCase()
{
    m_journal = std::make_unique<Journal>(m_dir.filePath(QStringLiteral("patterns.sqlite")));
    QVERIFY(m_journal->isOpen());
    const DeckMode full = DeckMode::FullDeck78;
    // January: a three-card reading of Five Cups, The Magician reversed and Five Swords, and a
    // daily horoscope of The Magician reversed. February: nothing. March: a French Cross of
    // Five, Six reversed and Seven of Cups, The Magician and the King of Batons reversed, and a
    // reading of a spread the program does not know.
    const JournalEntry readings[] = {
        keptReading(noonOf(2026, 1, 10), full, 5, {45, -1, 59}),
        keptReading(noonOf(2026, 1, 20), DeckMode::MajorArcana22, 4, {-1}),
        keptReading(noonOf(2026, 3, 5), full, 8, {45, -46, 47, 1, -23}),
        keptReading(noonOf(2026, 3, 6), full, 99, {45, 46}),
    };
    for (const JournalEntry &entry : readings)
        QVERIFY(m_journal->save(entry).id);
}

void TestJournalPatterns::figuresOfAPeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("reversed");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<double>("majorChance");
    QTest::addColumn<double>("minorChance");
    QTest::addColumn<QList<int>>("returning");
    const double full = 1.0 / 78;
    QTest::newRow("all readings") << QDate() << QDate() << 4 << 9 << 4
                                  << QStringList{"2026-01 r2 c4 v2 f3 m1 B0 C1 S1 P0",
                                                 "2026-02 r0 c0 v0 f0 m0 B0 C0 S0 P0",
                                                 "2026-03 r2 c5 v2 f5 m1 B1 C3 S0 P0"}
                                  << 3 * full + 1.0 / 22 + 5 * full << 8 * full
                                  << QList<int>{1, 45, 23};
    QTest::newRow("February and March") << QDate(2026, 2, 1) << QDate(2026, 3, 31) << 2 << 5 << 2
                                        << QStringList{"2026-03 r2 c5 v2 f5 m1 B1 C3 S0 P0"}
                                        << 5 * full << 5 * full << QList<int>{1, 23, 45};
    QTest::newRow("the first reading's day, both ends included")
        << QDate(2026, 1, 10) << QDate(2026, 1, 10) << 1 << 3 << 1
        << QStringList{"2026-01 r1 c3 v1 f3 m1 B0 C1 S1 P0"} << 3 * full << 3 * full
        << QList<int>{1, 45, 59};
    QTest::newRow("open start") << QDate() << QDate(2026, 1, 19) << 1 << 3 << 1
                                << QStringList{"2026-01 r1 c3 v1 f3 m1 B0 C1 S1 P0"} << 3 * full
                                << 3 * full << QList<int>{1, 45, 59};
    QTest::newRow("nothing laid") << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 0 << 0 << 0
                                  << QStringList{} << 0.0 << 0.0 << QList<int>{};
}

void TestJournalPatterns::figuresOfAPeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, readings);
    QFETCH(int, cards);
    QFETCH(int, reversed);
    QFETCH(QStringList, months);
    QFETCH(double, majorChance);
    QFETCH(double, minorChance);
    QFETCH(QList<int>, returning);
    const JournalPatterns patterns = journalPatterns(*m_journal, Content::builtIn(), from, to);
    QCOMPARE(patterns.readings, readings);
    QCOMPARE(patterns.cards, cards);
    QCOMPARE(patterns.reversed, reversed);
    QStringList lines;
    for (const MonthPattern &month : patterns.months)
        lines << monthLine(month);
    QCOMPARE(lines, months);

    QCOMPARE(int(patterns.cardCounts.size()), 78);
    int laid = 0;
    int laidReversed = 0;
    for (const CardPattern &card : patterns.cardCounts) {
        laid += card.laid;
        laidReversed += card.reversed;
        QCOMPARE(card.expected, card.card <= 22 ? majorChance : minorChance);
    }
    QCOMPARE(laid, cards);
    QCOMPARE(laidReversed, reversed);
    // The cards of the thirteen entries that no spread laid never count.
    for (int never = 66; never <= 78; ++never)
        QCOMPARE(patterns.cardCounts[never - 1].laid, 0);

    QList<int> above;
    for (const CardPattern &card : patterns.returning(3))
        above << card.card;
    QCOMPARE(above, returning);
}

void TestJournalPatterns::shares()
{
    const JournalPatterns patterns = journalPatterns(*m_journal, Content::builtIn());
    QCOMPARE(patterns.reversedShare(), 100.0 * 4 / 9);
    QCOMPARE(patterns.cardCounts[0].laid, 3);
    QCOMPARE(patterns.cardCounts[0].reversed, 2);
    QCOMPARE(patterns.cardCounts[0].ratio(), 3 / (8.0 / 78 + 1.0 / 22));
    const MonthPattern &march = patterns.months.back();
    QCOMPARE(march.majorShare(), 20.0);
    QCOMPARE(march.suitShare(Suit::Cups), 60.0);
    QCOMPARE(march.suitShare(Suit::Swords), 0.0);
    QCOMPARE(march.reversedShare(), 40.0);
    const MonthPattern &february = patterns.months[1];
    QCOMPARE(february.majorShare(), 0.0);
    QCOMPARE(february.reversedShare(), 0.0);
    QCOMPARE(CardPattern{}.ratio(), 0.0);
    QVERIFY(patterns.returning(0).empty());

    // Four times where chance gives one says more than ten where it gives five: the most
    // surprising card comes first, not the one furthest above chance in count.
    JournalPatterns weighed;
    weighed.cardCounts = {{2, 10, 0, 5.0}, {30, 4, 0, 1.0}, {31, 1, 0, 1.0}, {32, 0, 0, 1.0}};
    QList<int> order;
    for (const CardPattern &card : weighed.returning(5))
        order << card.card;
    QCOMPARE(order, (QList<int>{30, 2}));
    QCOMPARE(weighed.cardCounts[1].surprise(), 3.0);
}

void TestJournalPatterns::closedJournalHasNone()
{
    Journal closed{QString()};
    QVERIFY(!closed.isOpen());
    const JournalPatterns patterns = journalPatterns(closed, Content::builtIn());
    QCOMPARE(patterns.readings, 0);
    QCOMPARE(patterns.cards, 0);
    QVERIFY(patterns.months.empty());
    QVERIFY(patterns.returning(10).empty());
    QCOMPARE(patterns.reversedShare(), 0.0);
}

QTEST_GUILESS_MAIN(TestJournalPatterns)
#include "tst_journalpatterns.moc"
