#pragma once

#include "core/displaymode.h"
#include "core/journal.h"
#include "core/reading.h"
#include "core/readingrecord.h"
#include "core/readingsummary.h"

#include <QObject>

#include <bitset>
#include <functional>
#include <optional>

namespace sorel {

class Clock;
class Content;
class RandomSource;

// A reading as it stands at one moment, for printing and export: the last draw under the deck
// and spread chosen, with when it was laid and for what question. A copy: whatever is done
// with it changes nothing on show.
struct ReadingSnapshot {
    DeckMode deck = DeckMode::MajorArcana22;
    int spread = 2;
    ReadingRecord record;
    QDateTime laidAt;
    QString question;
    QString note;
    // Mireva's summary of the reading, when she gave one for the spread printed.
    QString summary;
    // The large layout prints its own wording of some aliases.
    bool largeLayout = true;
};

// The snapshot of a kept reading, laid under its own deck and spread.
ReadingSnapshot snapshotOf(const JournalEntry &entry, bool largeLayout);

// One reading session: the deck and spread chosen, the question, the reading laid on the table
// and which of its cards are turned, the card on show, the journal entry of each laid reading,
// and the words Mireva reads them in. The windows show it and forward what the user does; no
// decision here depends on what a window shows.
//
// The two layouts differ in where the card details are shown: under the table in the large
// layout, where a looked-up card takes the table until the reading ends, and in a window of
// their own in the small layout, which stays open with its card when the reading ends.
class ReadingSession : public QObject {
    Q_OBJECT
  public:
    // Gives the journal when the first reading is to be kept, so that it is opened only then;
    // null, or a function that gives null, keeps no reading.
    using JournalAccess = std::function<Journal *()>;

    ReadingSession(DisplayMode layout, const Content &content, RandomSource &random,
                   const Clock &clock, JournalAccess journal = {}, QObject *parent = nullptr);

    DisplayMode layout() const { return m_layout; }
    const Content &content() const { return m_content; }

    // Deck and spread. The deck may change at any time and applies to the next draw and to
    // every text chosen from then on; the spread changes only while the question is on the
    // table, and the refusal is silent.
    DeckMode deck() const { return m_deck; }
    void chooseDeck(DeckMode deck);
    int spread() const { return m_spread; }
    // Whether the choice was taken.
    bool chooseSpread(int code);

    // The question as the question box shows it, and as the user typed it (without the box's
    // prompt). The shown text is what Mireva reads; the typed one is kept with the reading.
    void setQuestion(const QString &shown, const QString &typed);
    QString question() const { return m_question; }
    QString typedQuestion() const { return m_typedQuestion; }

    TableShows table() const { return m_table; }
    const ReadingRecord &record() const { return m_record; }
    // The positions of the reading on the table with their places, in position order; none
    // while no reading is laid.
    std::vector<std::pair<int, SpreadPlace>> laidPlaces() const;
    bool isLaid(int slot) const;
    // Whether the card of `slot` has been turned in this reading.
    bool isTurned(int slot) const;

    // "Shuffle and Lay Cards": draws a reading, keeps it in the journal and lays the chosen
    // spread's cards face down. The question box is emptied.
    void shuffleAndLay();
    // Lays a kept reading again exactly as it was drawn, under its own deck and spread, ending
    // the reading on the table first. Nothing is kept anew.
    void layAgain(const JournalEntry &entry);
    // Turns the laid card of `slot` and puts it on show; a position the reading does not lay is
    // ignored.
    void turnCard(int slot);
    // Puts a card from the Cards menu on show, upright, with its general interpretation.
    void lookUpCard(int card);
    // Clears the table for the next question. The draw, deck and spread stay.
    void endReading();

    // The card put on show last; it stays after the reading ends, as the detail boxes keep
    // their texts.
    const std::optional<CardOnShow> &cardOnShow() const { return m_cardOnShow; }
    // Whether its details are on show: in the large layout from the first card shown until the
    // reading ends, in the small layout while the card window is open.
    bool areDetailsShown() const { return m_detailsShown; }
    // The small layout's card window has closed.
    void hideDetails();

    // The reading laid last as the journal keeps it; none before the first.
    const std::optional<JournalEntry> &lastReading() const { return m_lastReading; }
    // The reading on the table, if one is laid.
    std::optional<JournalEntry> tableReading() const;
    // The last draw under the deck and spread chosen now, for printing.
    ReadingSnapshot snapshot() const;

    // What Mireva says for "read the card": the card on show while its details are shown,
    // else nothing.
    QStringList cardWords() const;
    // What she says for "read the question": nothing while the question is empty.
    QStringList questionWords() const;
    // A fresh answer from the answer list; kept until the next one.
    QString pickAnswer();
    QString lastAnswer() const { return m_lastAnswer; }

    // The turned cards of the reading on the table, in position order.
    std::vector<TurnedCard> turnedCards() const;
    // Whether Mireva can sum up the reading: at least two of its cards are turned.
    bool canSumUp() const;
    // What she says when she sums up the turned cards; the summary is kept with the reading
    // in the journal, and printed with it, in place of an earlier one. Nothing while fewer
    // than two cards are turned.
    QStringList sumUp();

  signals:
    // The deck or the spread changed.
    void choicesChanged();
    void readingLaid();
    // A card was turned or looked up; cardOnShow() holds it.
    void cardShown();
    void readingEnded();
    // A laid reading was written to the journal under `id`.
    void readingKept(qint64 id);
    // Mireva's answer was picked; lastAnswer() holds it.
    void answerPicked(const QString &answer);
    // Mireva summed up the reading on the table.
    void summaryGiven(const QString &summary);

  private:
    void lay(const std::optional<JournalEntry> &kept);
    void keepInJournal();

    const DisplayMode m_layout;
    const Content &m_content;
    RandomSource &m_random;
    const Clock &m_clock;
    JournalAccess m_journal;

    DeckMode m_deck = DeckMode::MajorArcana22;
    int m_spread = 2; // Celtic Cross
    QString m_question;
    QString m_typedQuestion;
    TableShows m_table = TableShows::Question;
    // The spread the cards on the table were laid in.
    int m_laidSpread = 0;
    ReadingRecord m_record;
    std::bitset<13> m_turned;
    std::optional<CardOnShow> m_cardOnShow;
    bool m_detailsShown = false;
    std::optional<JournalEntry> m_lastReading;
    // The journal's ticket for the last reading while the file could not take it yet.
    quint64 m_waitingTicket = 0;
    bool m_journalFollowed = false;
    QString m_lastAnswer;
};

} // namespace sorel
