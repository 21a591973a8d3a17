#include "core/reading.h"
#include "fakerandom.h"

#include <QTest>

#include <set>

using namespace sorel;

Q_DECLARE_METATYPE(sorel::Orientation)
using sorel::testing::FixedClock;
using sorel::testing::ScriptedRandom;

namespace {
// The value that makes the draw pick `card` from a deck of `n`.
double valueFor(int card, int n)
{
    return (card - 0.5) / n;
}
} // namespace

class TestReading : public QObject {
    Q_OBJECT
  private slots:
    // Thirteen different cards in range from each deck, twelve houses, thirteen orientations.
    void drawFillsRecord_data();
    void drawFillsRecord();
    // A candidate equal to any of the thirteen entries is refused, also a card the previous draw
    // held at a later position; every candidate comes after its own reseed.
    void drawRefusesCardsStillInRecord();
    // Two reseeds from one clock reading still give different values.
    void reseedMixesIntoState();
    // With the real generator every card, house and orientation comes up about equally often.
    void realGeneratorIsEven();
    // A position's meaning: fixed houses, random houses from the draw, no row gives nothing.
    void positionMeaningChoosesHouse_data();
    void positionMeaningChoosesHouse();
    // The interpretation follows deck, card, house and orientation.
    void interpretationChoosesParagraph_data();
    void interpretationChoosesParagraph();
    // The text procedures keep their own numbering.
    // randomChoice stays in 1..n and reaches both ends.
    void randomChoiceCoversRange();
    // A spread lays one card for each of its positions, in position order, each named
    // "1st" .. "13th"; a code outside the catalogue lays nothing.
    void spreadLaysItsPositions_data();
    void spreadLaysItsPositions();
};

void TestReading::drawFillsRecord_data()
{
    QTest::addColumn<bool>("fullDeck");
    QTest::newRow("22 cards") << false;
    QTest::newRow("78 cards") << true;
}

void TestReading::drawFillsRecord()
{
    QFETCH(bool, fullDeck);
    ReadingRecord record;
    const DeckMode deck = fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    MixingRandom random(7);
    FixedClock clock;
    std::set<Orientation> orientations;
    for (int round = 0; round < 50; ++round) {
        reading::shuffle(record, deck, random, clock);
        std::set<int> cards(record.slotCard.begin(), record.slotCard.end());
        QCOMPARE(cards.size(), std::size_t(13));
        QVERIFY(*cards.begin() >= 1);
        QVERIFY(*cards.rbegin() <= (fullDeck ? 78 : 22));
        QCOMPARE(record.slotCard, record.drawnCards);
        for (int h : record.slotHouse)
            QVERIFY(h >= 1 && h <= 12);
        orientations.insert(record.slotOrientation.begin(), record.slotOrientation.end());
    }
    QCOMPARE(orientations, (std::set<Orientation>{Orientation::Upright, Orientation::Reversed}));
}

void TestReading::drawRefusesCardsStillInRecord()
{
    ReadingRecord record;
    // The previous draw: cards 1..13 at positions 1..13.
    for (int i = 0; i < 13; ++i)
        record.drawnCards[i] = i + 1;
    std::vector<double> values;
    // Position 1: refuse 13 (still at position 13), then 5; accept 14.
    values.push_back(valueFor(13, 22));
    values.push_back(valueFor(5, 22));
    values.push_back(valueFor(14, 22));
    // Positions 2..13: 15..22, then position 1's 14 again (refused), then 1..4 become free as
    // they are overwritten in turn.
    for (int card : {15, 16, 17, 18, 19, 20, 21, 22, 14, 1, 2, 3, 4})
        values.push_back(valueFor(card, 22));
    for (int i = 0; i < 25; ++i)
        values.push_back(0.5);
    ScriptedRandom random(values);
    FixedClock clock(100.75);
    reading::drawCards(record, DeckMode::MajorArcana22, random, clock);

    const std::array<int, 13> expected{14, 15, 16, 17, 18, 19, 20, 21, 22, 1, 2, 3, 4};
    QCOMPARE(record.drawnCards, expected);
    // One reseed before every candidate, refused ones included, from the clock.
    QCOMPARE(random.reseeds.size(), std::size_t(16));
    QCOMPARE(random.reseeds.front(), 100.75);
    // Houses and orientations continue the same sequence: 12 then 13 values.
    reading::drawHouses(record, random);
    reading::drawOrientations(record, random);
    QCOMPARE(random.remaining(), std::size_t(0));
    QCOMPARE(record.slotHouse[0], 7);
    QCOMPARE(record.slotOrientation[12], Orientation::Reversed);
}

void TestReading::reseedMixesIntoState()
{
    MixingRandom random(1);
    random.reseed(3600.5);
    const double first = random.next();
    random.reseed(3600.5);
    const double second = random.next();
    QVERIFY(first != second);
    QVERIFY(first >= 0 && first < 1);
}

void TestReading::realGeneratorIsEven()
{
    // A chi-square test per quantity with a generous fixed threshold (far above the 0.1%
    // critical values), so a fair generator never fails while a biased one does.
    ReadingRecord record;
    MixingRandom random;
    SystemClock clock;
    const int rounds = 3000;
    std::vector<int> cardCount(23), houseCount(13), orientationCount(3);
    for (int i = 0; i < rounds; ++i) {
        reading::shuffle(record, DeckMode::MajorArcana22, random, clock);
        for (int c : record.slotCard)
            ++cardCount[c];
        for (int h : record.slotHouse)
            ++houseCount[h];
        for (Orientation o : record.slotOrientation)
            ++orientationCount[int(o)];
    }
    auto chiSquare = [](const std::vector<int> &counts, int from, int to) {
        double total = 0;
        for (int k = from; k <= to; ++k)
            total += counts[k];
        const double expected = total / (to - from + 1);
        double chi = 0;
        for (int k = from; k <= to; ++k)
            chi += (counts[k] - expected) * (counts[k] - expected) / expected;
        return chi;
    };
    QVERIFY2(chiSquare(cardCount, 1, 22) < 80, "cards uneven");   // 21 degrees of freedom
    QVERIFY2(chiSquare(houseCount, 1, 12) < 60, "houses uneven"); // 11
    QVERIFY2(chiSquare(orientationCount, 1, 2) < 25, "orientations uneven"); // 1
}

void TestReading::positionMeaningChoosesHouse_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("house");       // 0: no row
    QTest::addColumn<QString>("heading"); // empty: no row
    // The draw gave slots 1..12 the houses 2, 3, 4 ... 12, 1.
    QTest::newRow("zodiac 13th") << 6 << 13 << 13 << "THE COMPREHENSIVE OVERVIEW OF THIS READING:";
    QTest::newRow("zodiac 4th") << 6 << 4 << 4
                                << "ENVIRONMENT, FAMILY, HOME, LATTER LIFE, PARENTS:";
    QTest::newRow("planetary 5th") << 7 << 5 << 12 << "EMNITY OR ADVERSITY:";
    QTest::newRow("planetary 7th") << 7 << 7 << 12 << "RESTRICTIONS OR DELIBERATIONS:";
    QTest::newRow("celtic 4th random") << 2 << 4 << 5 << "THE SOURCE OR ROOT OF THE PROBLEM:";
    QTest::newRow("star 1st random")
        << 1 << 1 << 2 << "THE QUESTION IS CONTAINED IN THE FOLLOWING:";
    QTest::newRow("nine-card 1st has no colon")
        << 11 << 1 << 2 << "THE DOMINATE BASIC CONDITIONS OF THE PAST";
    QTest::newRow("daily 2nd no row") << 4 << 2 << 0 << "";
    QTest::newRow("spread 12 no row") << 12 << 1 << 0 << "";
    QTest::newRow("celtic 11th no row") << 2 << 11 << 0 << "";
}

void TestReading::positionMeaningChoosesHouse()
{
    QFETCH(int, spread);
    QFETCH(int, slot);
    QFETCH(int, house);
    QFETCH(QString, heading);
    ReadingRecord record;
    for (int i = 0; i < 12; ++i)
        record.slotHouse[i] = (i + 1) % 12 + 1;
    const auto meaning = reading::positionMeaning(spread, slot, record, Content::builtIn());
    QCOMPARE(meaning.has_value(), house != 0);
    if (meaning) {
        QCOMPARE(meaning->heading, heading);
        QCOMPARE(meaning->house, house);
    }
}

void TestReading::interpretationChoosesParagraph_data()
{
    const Content &c = Content::builtIn();
    const Orientation up = Orientation::Upright;
    const Orientation down = Orientation::Reversed;
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("house");
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QString>("expected"); // empty: nothing written
    QTest::newRow("upright") << false << 2 << 7 << up << *c.majorText(2, 7, 1);
    QTest::newRow("reversed") << false << 2 << 7 << down << *c.majorText(2, 7, 2);
    QTest::newRow("other house") << false << 2 << 8 << up << *c.majorText(2, 8, 1);
    QTest::newRow("house 13") << false << 9 << 13 << down << *c.majorText(9, 13, 2);
    QTest::newRow("78 ignores house and orientation")
        << true << 1 << 4 << down << *c.generalText(1);
    QTest::newRow("78 major card upright") << true << 1 << 9 << up << *c.generalText(1);
    QTest::newRow("78 last card") << true << 78 << 0 << up << *c.generalText(78);
    QTest::newRow("78 card 79") << true << 79 << 1 << up << QString();
    // A card of a 78-card reading left on the table when the deck went back to 22 cards has
    // no Major Arcana paragraph: it keeps its general one.
    QTest::newRow("22 minor card") << false << 23 << 1 << up << *c.generalText(23);
    QTest::newRow("house never set") << false << 5 << 0 << up << QString();
    QTest::newRow("house 14") << false << 5 << 14 << up << QString();
}

void TestReading::interpretationChoosesParagraph()
{
    QFETCH(bool, fullDeck);
    QFETCH(int, card);
    QFETCH(int, house);
    QFETCH(Orientation, orientation);
    QFETCH(QString, expected);
    const DeckMode deck = fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    QCOMPARE(reading::interpretation(deck, card, house, orientation, Content::builtIn())
                 .value_or(QString()),
             expected);
}

void TestReading::randomChoiceCoversRange()
{
    MixingRandom random;
    SystemClock clock;
    int low = 1000, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const int k = randomChoice(500, random, clock);
        low = std::min(low, k);
        high = std::max(high, k);
    }
    QCOMPARE(low, 1);
    QCOMPARE(high, 500);
    ScriptedRandom edge({0.0, 0.99999994});
    FixedClock fixed;
    QCOMPARE(randomChoice(500, edge, fixed), 1);
    QCOMPARE(randomChoice(500, edge, fixed), 500);
}

void TestReading::spreadLaysItsPositions_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<int>("cards");
    QTest::newRow("Celtic Cross") << 2 << 10;
    QTest::newRow("Daily Horoscope") << 4 << 1;
    QTest::newRow("Zodiac Spread") << 6 << 13;
    QTest::newRow("unknown spread") << 99 << 0;
}

void TestReading::spreadLaysItsPositions()
{
    QFETCH(int, spread);
    QFETCH(int, cards);
    const auto places = reading::laidPlaces(spread, Content::builtIn());
    QCOMPARE(int(places.size()), cards);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int slot = places[i].first;
        QCOMPARE(slot, int(i) + 1);
        const auto expected = Content::builtIn().place(spread, slot);
        QVERIFY(expected);
        QCOMPARE(places[i].second.large, expected->large);
    }
    QCOMPARE(reading::positionName(1), QStringLiteral("1st"));
    QCOMPARE(reading::positionName(13), QStringLiteral("13th"));
    QVERIFY(reading::positionName(0).isEmpty());
    QVERIFY(reading::positionName(14).isEmpty());
}

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
