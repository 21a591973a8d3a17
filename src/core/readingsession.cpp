#include "core/readingsession.h"

#include "core/content.h"
#include "core/mirevawords.h"
#include "core/random.h"
#include "core/summarytexts.h"

namespace sorel {

ReadingSnapshot snapshotOf(const JournalEntry &entry, bool largeLayout)
{
    ReadingSnapshot snapshot;
    snapshot.deck = entry.deckMode;
    snapshot.spread = entry.spreadType;
    snapshot.record = entry.record;
    snapshot.laidAt = entry.laidAt;
    snapshot.question = entry.question;
    snapshot.note = entry.note;
    snapshot.summary = entry.summary;
    snapshot.largeLayout = largeLayout;
    return snapshot;
}

ReadingSession::ReadingSession(DisplayMode layout, const Content &content, RandomSource &random,
                               const Clock &clock, JournalAccess journal, QObject *parent)
    : QObject(parent), m_layout(layout), m_content(content), m_random(random), m_clock(clock),
      m_journal(std::move(journal))
{
}

void ReadingSession::chooseDeck(DeckMode deck)
{
    m_deck = deck;
    emit choicesChanged();
}

bool ReadingSession::chooseSpread(int code)
{
    // The spread of a reading on the table, or of a card that took the table, stays until the
    // reading ends.
    if (m_table != TableShows::Question || !m_content.spread(code))
        return false;
    m_spread = code;
    emit choicesChanged();
    return true;
}

void ReadingSession::setQuestion(const QString &shown, const QString &typed)
{
    m_question = shown;
    m_typedQuestion = typed;
}

std::vector<std::pair<int, SpreadPlace>> ReadingSession::laidPlaces() const
{
    if (m_table != TableShows::Reading)
        return {};
    return reading::laidPlaces(m_laidSpread, m_content);
}

bool ReadingSession::isLaid(int slot) const
{
    if (m_table != TableShows::Reading || slot < 1)
        return false;
    const Spread *spread = m_content.spread(m_laidSpread);
    return spread && slot <= spread->cards;
}

bool ReadingSession::isTurned(int slot) const
{
    return isLaid(slot) && m_turned.test(slot - 1);
}

void ReadingSession::shuffleAndLay()
{
    lay(std::nullopt);
}

void ReadingSession::layAgain(const JournalEntry &entry)
{
    // A copy: the entry may belong to a window that goes while the reading is laid.
    const JournalEntry kept = entry;
    if (!m_content.spread(kept.spreadType))
        return;
    if (m_table != TableShows::Question)
        endReading();
    chooseDeck(kept.deckMode);
    chooseSpread(kept.spreadType);
    lay(kept);
}

void ReadingSession::lay(const std::optional<JournalEntry> &kept)
{
    if (kept) {
        m_record = kept->record;
        m_lastReading = kept;
    } else {
        reading::shuffle(m_record, m_deck, m_random, m_clock);
    }
    m_laidSpread = m_spread;
    m_table = TableShows::Reading;
    m_turned.reset();
    if (!kept)
        keepInJournal();
    // The question is gone once the cards are laid.
    m_question.clear();
    m_typedQuestion.clear();
    emit readingLaid();
}

void ReadingSession::keepInJournal()
{
    JournalEntry entry;
    entry.laidAt = QDateTime::currentDateTime();
    entry.question = m_typedQuestion;
    entry.deckMode = m_deck;
    entry.spreadType = m_spread;
    entry.record = m_record;
    m_waitingTicket = 0;
    if (Journal *journal = m_journal ? m_journal() : nullptr) {
        if (!m_journalFollowed) {
            // A reading the file could not take at once is written later; it gets its id then.
            connect(journal, &Journal::readingWritten, this, [this](quint64 ticket, qint64 id) {
                if (ticket != m_waitingTicket || !m_lastReading)
                    return;
                m_waitingTicket = 0;
                m_lastReading->id = id;
                emit readingKept(id);
            });
            m_journalFollowed = true;
        }
        // Never waits for the file.
        const Journal::Saved saved = journal->save(entry);
        if (saved.id)
            entry.id = *saved.id;
        else
            m_waitingTicket = saved.ticket;
    }
    m_lastReading = entry;
    if (entry.id != 0)
        emit readingKept(entry.id);
}

void ReadingSession::turnCard(int slot)
{
    if (!isLaid(slot))
        return;
    std::optional<CardOnShow> shown =
        reading::turnedCard(m_laidSpread, slot, m_deck, m_record, m_content);
    if (!shown)
        return;
    m_turned.set(slot - 1);
    m_cardOnShow = std::move(shown);
    m_detailsShown = true;
    emit cardShown();
}

void ReadingSession::lookUpCard(int card)
{
    std::optional<CardOnShow> shown = reading::lookedUpCard(card, m_content);
    if (!shown)
        return;
    // In the large layout the card takes the table: no new reading and no other spread until
    // the reading ends. A reading already laid stays laid.
    if (m_layout == DisplayMode::Large && m_table == TableShows::Question)
        m_table = TableShows::LookedUpCard;
    m_cardOnShow = std::move(shown);
    m_detailsShown = true;
    emit cardShown();
}

void ReadingSession::endReading()
{
    m_table = TableShows::Question;
    m_turned.reset();
    // The large layout's details go with the table; the small layout's card window stays open
    // with its card.
    if (m_layout == DisplayMode::Large)
        m_detailsShown = false;
    m_question.clear();
    m_typedQuestion.clear();
    emit readingEnded();
}

void ReadingSession::hideDetails()
{
    m_detailsShown = false;
}

std::optional<JournalEntry> ReadingSession::tableReading() const
{
    if (m_table != TableShows::Reading)
        return std::nullopt;
    return m_lastReading;
}

ReadingSnapshot ReadingSession::snapshot() const
{
    ReadingSnapshot snapshot;
    snapshot.deck = m_deck;
    snapshot.spread = m_spread;
    snapshot.record = m_record;
    snapshot.largeLayout = m_layout == DisplayMode::Large;
    if (m_lastReading) {
        snapshot.laidAt = m_lastReading->laidAt;
        snapshot.question = m_lastReading->question;
        snapshot.note = m_lastReading->note;
        // The summary speaks of the cards of the spread they were laid in.
        if (m_spread == m_lastReading->spreadType)
            snapshot.summary = m_lastReading->summary;
    }
    return snapshot;
}

QStringList ReadingSession::cardWords() const
{
    if (!m_detailsShown || !m_cardOnShow)
        return {};
    return mireva::cardReading(*m_cardOnShow, m_content, m_layout);
}

QStringList ReadingSession::questionWords() const
{
    if (m_question.isEmpty())
        return {};
    // The card window's layout starts with a pause; the large layout reads the box unchanged.
    if (m_layout == DisplayMode::Small)
        return {QStringLiteral("... ") + m_question};
    return {m_question};
}

QString ReadingSession::pickAnswer()
{
    m_lastAnswer = mireva::pickAnswer(m_content, m_random, m_clock);
    emit answerPicked(m_lastAnswer);
    return m_lastAnswer;
}

std::vector<TurnedCard> ReadingSession::turnedCards() const
{
    std::vector<TurnedCard> turned;
    for (int slot = 1; slot <= 13; ++slot)
        if (isTurned(slot))
            turned.push_back(
                {slot, m_record.slotCard[slot - 1], m_record.slotOrientation[slot - 1]});
    return turned;
}

bool ReadingSession::canSumUp() const
{
    return static_cast<int>(turnedCards().size()) >= kFewestCardsSummedUp;
}

QStringList ReadingSession::sumUp()
{
    if (!canSumUp() || !m_lastReading)
        return {};
    const QStringList sentences = summarizeReading(
        turnedCards(), m_lastReading->deckMode, m_laidSpread, m_content, SummaryTexts::builtIn());
    const QString summary = sentences.join(QLatin1Char(' '));
    m_lastReading->summary = summary;
    if (m_lastReading->id != 0 || m_waitingTicket != 0) {
        if (Journal *journal = m_journal ? m_journal() : nullptr) {
            Journal::Saved saved{m_waitingTicket, std::nullopt};
            if (m_lastReading->id != 0)
                saved.id = m_lastReading->id;
            journal->setSummary(saved, summary);
        }
    }
    emit summaryGiven(summary);
    return sentences;
}

} // namespace sorel
