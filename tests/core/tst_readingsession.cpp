#include "core/content.h"
#include "core/mirevawords.h"
#include "core/readingsession.h"
#include "core/summarytexts.h"
#include "fakerandom.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using namespace sorel;
using sorel::testing::FixedClock;

Q_DECLARE_METATYPE(sorel::DeckMode)
Q_DECLARE_METATYPE(sorel::DisplayMode)

namespace {

const Content &content()
{
    return Content::builtIn();
}

// A session of one layout with a journal in a folder of its own.
struct Session {
    explicit Session(DisplayMode layout)
        : journal(folder.filePath(QStringLiteral("journal.sqlite"))),
          session(layout, content(), random, clock, [this] { return &journal; })
    {
    }
    QTemporaryDir folder;
    MixingRandom random{5};
    FixedClock clock;
    Journal journal;
    ReadingSession session;
};

} // namespace

class TestReadingSession : public QObject {
    Q_OBJECT
  private slots:
    // A whole reading, in both layouts, for every spread and both decks: the question typed,
    // the cards laid and kept in the journal, every card turned and read, the reading ended.
    void wholeReading_data();
    void wholeReading();
    // The spread changes only while the question is on the table; in the large layout a card
    // looked up from the menu takes the table too. The deck changes at any time.
    void spreadChangesOnlyBetweenReadings_data();
    void spreadChangesOnlyBetweenReadings();
    // A kept reading is laid again exactly as drawn, under its own deck and spread, ending the
    // reading on the table; nothing is kept anew.
    void layAgainRestoresTheReading();
    // A looked-up card is upright with its general text under either deck; a card number
    // outside the catalogue and a position the spread does not lay are ignored.
    void lookUpAndRefusals_data();
    void lookUpAndRefusals();
    // The deck chosen now decides the texts of the cards on the table: the general text with
    // the full deck, the Major Arcana paragraph with 22 cards, and a minor card of an earlier
    // full-deck reading keeps its general text.
    void deckDecidesTextsOfLaidCards();
    // Mireva's words follow the details on show: under the table until the reading ends in
    // the large layout, in the card window until it closes in the small one.
    void wordsFollowTheDetailsOnShow_data();
    void wordsFollowTheDetailsOnShow();
    // A snapshot is a copy of the last draw under the deck and spread chosen now, with the
    // question it was laid for.
    void snapshotCopiesTheReading();
    // An answer is one entry of the answer list and is told.
    void answerIsFromTheList();
    // Mireva sums up once two cards of the reading on the table are turned, from the turned
    // cards only; her summary is kept with the reading in the journal, in place of an earlier
    // one, and goes with the snapshot while the spread is the one the cards were laid in. A
    // reading laid again brings its summary back.
    void sumUpTurnedCardsAndKeepTheSummary_data();
    void sumUpTurnedCardsAndKeepTheSummary();
};

void TestReadingSession::wholeReading_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<DeckMode>("deck");
    QTest::addColumn<int>("spread");
    for (const Spread &spread : content().spreads())
        for (DeckMode deck : {DeckMode::MajorArcana22, DeckMode::FullDeck78})
            for (DisplayMode layout : {DisplayMode::Large, DisplayMode::Small})
                QTest::addRow("%s, %d cards, %s", qPrintable(spread.title),
                              deck == DeckMode::FullDeck78 ? 78 : 22,
                              layout == DisplayMode::Large ? "large" : "small")
                    << layout << deck << spread.code;
}

void TestReadingSession::wholeReading()
{
    QFETCH(DisplayMode, layout);
    QFETCH(DeckMode, deck);
    QFETCH(int, spread);
    Session s(layout);
    ReadingSession &session = s.session;
    QSignalSpy laid(&session, &ReadingSession::readingLaid);
    QSignalSpy shown(&session, &ReadingSession::cardShown);
    QSignalSpy ended(&session, &ReadingSession::readingEnded);
    QSignalSpy kept(&session, &ReadingSession::readingKept);

    session.chooseDeck(deck);
    QVERIFY(session.chooseSpread(spread));
    session.setQuestion(QStringLiteral("Write here\nWill it rain?"),
                        QStringLiteral("Will it rain?"));
    session.shuffleAndLay();

    QCOMPARE(laid.count(), 1);
    QCOMPARE(session.table(), TableShows::Reading);
    // The question is gone from the table once the cards are laid, and kept with them.
    QVERIFY(session.question().isEmpty());
    QCOMPARE(kept.count(), 1);
    const auto entry = s.journal.load(kept.first().first().toLongLong());
    QVERIFY(entry);
    QCOMPARE(entry->question, QStringLiteral("Will it rain?"));
    QCOMPARE(entry->record, session.record());
    QCOMPARE(entry->deckMode, deck);
    QCOMPARE(entry->spreadType, spread);

    const int cards = content().spread(spread)->cards;
    const auto places = session.laidPlaces();
    QCOMPARE(int(places.size()), cards);
    const std::set<int> distinct(session.record().slotCard.begin(),
                                 session.record().slotCard.end());
    QCOMPARE(distinct.size(), std::size_t(13));
    QVERIFY(*distinct.rbegin() <= (deck == DeckMode::FullDeck78 ? 78 : 22));

    for (int slot = 1; slot <= cards; ++slot) {
        QVERIFY(!session.isTurned(slot));
        session.turnCard(slot);
        QCOMPARE(shown.count(), slot);
        QVERIFY(session.isTurned(slot));
        const auto expected = reading::turnedCard(spread, slot, deck, session.record(), content());
        QVERIFY(expected);
        QCOMPARE(*session.cardOnShow(), *expected);
        QCOMPARE(session.cardOnShow()->slot, slot);
        QVERIFY(!session.cardOnShow()->interpretation.isEmpty());
        QCOMPARE(session.cardWords(), mireva::cardReading(*expected, content(), layout));
    }
    // Positions the spread does not lay stay face down and cannot be turned.
    if (cards < 13) {
        session.turnCard(cards + 1);
        QCOMPARE(shown.count(), cards);
        QVERIFY(!session.isTurned(cards + 1));
    }

    session.endReading();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(session.table(), TableShows::Question);
    QVERIFY(session.laidPlaces().empty());
    QVERIFY(!session.isTurned(1));
    // The draw stays for the printout until the next shuffle.
    QCOMPARE(session.record(), entry->record);
    QCOMPARE(s.journal.count(), 1);
}

void TestReadingSession::spreadChangesOnlyBetweenReadings_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::newRow("large") << DisplayMode::Large;
    QTest::newRow("small") << DisplayMode::Small;
}

void TestReadingSession::spreadChangesOnlyBetweenReadings()
{
    QFETCH(DisplayMode, layout);
    Session s(layout);
    ReadingSession &session = s.session;
    QSignalSpy choices(&session, &ReadingSession::choicesChanged);
    QVERIFY(session.chooseSpread(6));
    QVERIFY(!session.chooseSpread(99));
    QCOMPARE(session.spread(), 6);
    session.shuffleAndLay();
    QVERIFY(!session.chooseSpread(1));
    QCOMPARE(session.spread(), 6);
    // The deck may change while the cards lie; the cards stay.
    const ReadingRecord laid = session.record();
    session.chooseDeck(DeckMode::FullDeck78);
    QCOMPARE(session.deck(), DeckMode::FullDeck78);
    QCOMPARE(session.record(), laid);
    session.endReading();

    session.lookUpCard(22);
    QCOMPARE(session.table(),
             layout == DisplayMode::Large ? TableShows::LookedUpCard : TableShows::Question);
    QCOMPARE(session.chooseSpread(1), layout == DisplayMode::Small);
    session.endReading();
    QVERIFY(session.chooseSpread(4));
    QCOMPARE(session.spread(), 4);
    QCOMPARE(choices.count(), layout == DisplayMode::Small ? 4 : 3);
}

void TestReadingSession::layAgainRestoresTheReading()
{
    Session s(DisplayMode::Large);
    ReadingSession &session = s.session;
    QSignalSpy kept(&session, &ReadingSession::readingKept);
    session.chooseDeck(DeckMode::FullDeck78);
    session.chooseSpread(6);
    session.setQuestion(QStringLiteral("Move?"), QStringLiteral("Move?"));
    session.shuffleAndLay();
    const JournalEntry first = *s.journal.load(kept.first().first().toLongLong());
    QStringList firstTexts;
    for (int slot = 1; slot <= 13; ++slot) {
        session.turnCard(slot);
        firstTexts << session.cardOnShow()->interpretation;
    }

    session.endReading();
    session.chooseDeck(DeckMode::MajorArcana22);
    session.chooseSpread(2);
    session.shuffleAndLay();
    session.turnCard(1);
    QVERIFY(session.record() != first.record);

    // Laid again while another reading is on the table.
    QSignalSpy ended(&session, &ReadingSession::readingEnded);
    session.layAgain(first);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(session.table(), TableShows::Reading);
    QCOMPARE(session.record(), first.record);
    QCOMPARE(session.deck(), DeckMode::FullDeck78);
    QCOMPARE(session.spread(), 6);
    QVERIFY(!session.isTurned(1));
    QCOMPARE(*session.lastReading(), first);
    QStringList againTexts;
    for (int slot = 1; slot <= 13; ++slot) {
        session.turnCard(slot);
        againTexts << session.cardOnShow()->interpretation;
    }
    QCOMPARE(againTexts, firstTexts);
    QCOMPARE(s.journal.count(), 2);
    QCOMPARE(kept.count(), 2);
}

void TestReadingSession::lookUpAndRefusals_data()
{
    QTest::addColumn<DeckMode>("deck");
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("shown");
    QTest::newRow("The Fool, 22 cards") << DeckMode::MajorArcana22 << 22 << true;
    QTest::newRow("Ace of Pentacles, 22 cards") << DeckMode::MajorArcana22 << 69 << true;
    QTest::newRow("Ten Batons, 78 cards") << DeckMode::FullDeck78 << 36 << true;
    QTest::newRow("card 0") << DeckMode::MajorArcana22 << 0 << false;
    QTest::newRow("card 79") << DeckMode::FullDeck78 << 79 << false;
}

void TestReadingSession::lookUpAndRefusals()
{
    QFETCH(DeckMode, deck);
    QFETCH(int, card);
    QFETCH(bool, shown);
    Session s(DisplayMode::Large);
    ReadingSession &session = s.session;
    session.chooseDeck(deck);
    // A reversed card of a reading is on show first.
    session.chooseSpread(4);
    session.shuffleAndLay();
    session.turnCard(1);
    const CardOnShow before = *session.cardOnShow();
    QSignalSpy spy(&session, &ReadingSession::cardShown);
    session.lookUpCard(card);
    QCOMPARE(spy.count(), shown ? 1 : 0);
    if (!shown) {
        QCOMPARE(*session.cardOnShow(), before);
        return;
    }
    const CardOnShow &looked = *session.cardOnShow();
    QCOMPARE(looked.card, card);
    QVERIFY(looked.isLookedUp());
    QCOMPARE(looked.orientation, Orientation::Upright);
    QCOMPARE(looked.heading, QStringLiteral("GENERAL INTERPRETATION:"));
    QCOMPARE(looked.interpretation, *content().generalText(card));
    // The reading on the table stays laid and its cards can be turned again.
    QCOMPARE(session.table(), TableShows::Reading);
    session.turnCard(1);
    QCOMPARE(*session.cardOnShow(), before);
}

void TestReadingSession::deckDecidesTextsOfLaidCards()
{
    Session s(DisplayMode::Large);
    ReadingSession &session = s.session;
    JournalEntry entry;
    entry.spreadType = 5;
    entry.deckMode = DeckMode::FullDeck78;
    entry.record.slotCard = {3, 40, 70, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    entry.record.drawnCards = entry.record.slotCard;
    entry.record.slotOrientation[0] = Orientation::Reversed;
    entry.record.slotHouse = {4, 5, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    session.layAgain(entry);
    session.turnCard(1);
    QCOMPARE(session.cardOnShow()->interpretation, *content().generalText(3));
    session.chooseDeck(DeckMode::MajorArcana22);
    session.turnCard(1);
    QCOMPARE(session.cardOnShow()->interpretation, *content().majorText(3, 4, 2));
    session.turnCard(2);
    QCOMPARE(session.cardOnShow()->interpretation, *content().generalText(40));
}

void TestReadingSession::wordsFollowTheDetailsOnShow_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::newRow("large") << DisplayMode::Large;
    QTest::newRow("small") << DisplayMode::Small;
}

void TestReadingSession::wordsFollowTheDetailsOnShow()
{
    QFETCH(DisplayMode, layout);
    Session s(layout);
    ReadingSession &session = s.session;
    const bool large = layout == DisplayMode::Large;
    session.setQuestion(QStringLiteral("Will it rain?"), QStringLiteral("Will it rain?"));
    QVERIFY(session.cardWords().isEmpty());
    QCOMPARE(session.questionWords(), QStringList{large ? QStringLiteral("Will it rain?")
                                                        : QStringLiteral("... Will it rain?")});
    session.shuffleAndLay();
    QVERIFY(session.questionWords().isEmpty());
    QVERIFY(session.cardWords().isEmpty());
    session.turnCard(3);
    QVERIFY(session.areDetailsShown());
    const QStringList words = session.cardWords();
    QVERIFY(!words.isEmpty());
    session.endReading();
    // The large layout's details go with the table; the small layout's card window stays.
    QCOMPARE(session.areDetailsShown(), !large);
    QCOMPARE(session.cardWords(), large ? QStringList() : words);
    session.hideDetails();
    QVERIFY(session.cardWords().isEmpty());
    QVERIFY(session.cardOnShow());
}

void TestReadingSession::snapshotCopiesTheReading()
{
    Session s(DisplayMode::Small);
    ReadingSession &session = s.session;
    ReadingSnapshot before = session.snapshot();
    QCOMPARE(before.record, ReadingRecord());
    QVERIFY(!before.laidAt.isValid());
    QVERIFY(!before.largeLayout);
    session.chooseSpread(9);
    session.setQuestion(QStringLiteral("Why?"), QStringLiteral("Why?"));
    session.shuffleAndLay();
    session.turnCard(2);
    const CardOnShow onShow = *session.cardOnShow();
    session.endReading();
    session.chooseSpread(1);
    session.chooseDeck(DeckMode::FullDeck78);
    const ReadingSnapshot snapshot = session.snapshot();
    QCOMPARE(snapshot.record, session.record());
    QCOMPARE(snapshot.spread, 1);
    QCOMPARE(snapshot.deck, DeckMode::FullDeck78);
    QCOMPARE(snapshot.question, QStringLiteral("Why?"));
    QCOMPARE(snapshot.laidAt, session.lastReading()->laidAt);
    QCOMPARE(*session.cardOnShow(), onShow);
}

void TestReadingSession::answerIsFromTheList()
{
    Session s(DisplayMode::Large);
    QSignalSpy picked(&s.session, &ReadingSession::answerPicked);
    for (int i = 0; i < 50; ++i) {
        const QString answer = s.session.pickAnswer();
        QVERIFY(content().answers().contains(answer));
        QCOMPARE(s.session.lastAnswer(), answer);
        QCOMPARE(picked.last().first().toString(), answer);
    }
}

void TestReadingSession::sumUpTurnedCardsAndKeepTheSummary_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<DeckMode>("deck");
    QTest::newRow("large, 78 cards") << DisplayMode::Large << DeckMode::FullDeck78;
    QTest::newRow("small, 22 cards") << DisplayMode::Small << DeckMode::MajorArcana22;
}

void TestReadingSession::sumUpTurnedCardsAndKeepTheSummary()
{
    QFETCH(DisplayMode, layout);
    QFETCH(DeckMode, deck);
    Session s(layout);
    ReadingSession &session = s.session;
    QSignalSpy given(&session, &ReadingSession::summaryGiven);
    QVERIFY(!session.canSumUp());
    QVERIFY(session.sumUp().isEmpty());
    session.chooseDeck(deck);
    session.chooseSpread(2);
    session.shuffleAndLay();
    const qint64 id = session.lastReading()->id;
    QVERIFY(id != 0);
    QVERIFY(!session.canSumUp());
    session.turnCard(3);
    QVERIFY(!session.canSumUp());
    QVERIFY(session.sumUp().isEmpty());
    QCOMPARE(given.count(), 0);

    session.turnCard(7);
    QVERIFY(session.canSumUp());
    const ReadingRecord &record = session.record();
    const std::vector<TurnedCard> turned{{3, record.slotCard[2], record.slotOrientation[2]},
                                         {7, record.slotCard[6], record.slotOrientation[6]}};
    QCOMPARE(session.turnedCards().size(), turned.size());
    for (std::size_t i = 0; i < turned.size(); ++i) {
        QCOMPARE(session.turnedCards()[i].slot, turned[i].slot);
        QCOMPARE(session.turnedCards()[i].card, turned[i].card);
        QCOMPARE(session.turnedCards()[i].orientation, turned[i].orientation);
    }
    const QStringList two = summarizeReading(turned, deck, 2, content(), SummaryTexts::builtIn());
    QVERIFY(two.size() >= 3);
    QCOMPARE(session.sumUp(), two);
    QCOMPARE(given.count(), 1);
    QCOMPARE(given.last().first().toString(), two.join(QLatin1Char(' ')));
    QCOMPARE(s.journal.load(id)->summary, two.join(QLatin1Char(' ')));

    // A third card turned, and she sums up again: the new summary takes the old one's place.
    session.turnCard(10);
    const QStringList three = session.sumUp();
    QVERIFY(three != two);
    QVERIFY(three.first().contains(QStringLiteral("three cards")));
    const QString kept = three.join(QLatin1Char(' '));
    QCOMPARE(s.journal.load(id)->summary, kept);
    QCOMPARE(session.snapshot().summary, kept);

    // The summary stays with the last reading when it ends, for the printout; not with the
    // cards of another spread, and the table has nothing more to sum up.
    session.endReading();
    QVERIFY(!session.canSumUp());
    QVERIFY(session.sumUp().isEmpty());
    QCOMPARE(session.snapshot().summary, kept);
    session.chooseSpread(5);
    QVERIFY(session.snapshot().summary.isEmpty());

    // Laid again, the reading brings its summary; a new reading starts without one.
    session.layAgain(*s.journal.load(id));
    QCOMPARE(session.snapshot().summary, kept);
    QCOMPARE(snapshotOf(*s.journal.load(id), true).summary, kept);
    session.endReading();
    session.shuffleAndLay();
    QVERIFY(session.snapshot().summary.isEmpty());
    QCOMPARE(s.journal.load(session.lastReading()->id)->summary, QString());
}

QTEST_GUILESS_MAIN(TestReadingSession)
#include "tst_readingsession.moc"
