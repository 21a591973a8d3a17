#pragma once

#include "core/readingrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <map>
#include <optional>

namespace sorel {

// One reading as it was laid: enough to put it back on the table card for card.
struct JournalEntry {
    qint64 id = 0; // given by the journal when saved
    QDateTime laidAt;
    QString question;
    DeckMode deckMode = DeckMode::MajorArcana22;
    int spreadType = 2;
    ReadingRecord record;
    QString note;
    // What Mireva said when she summed the reading up; empty until she does.
    QString summary;

    bool operator==(const JournalEntry &) const = default;
};

// What the journal's list shows of a reading.
struct JournalSummary {
    qint64 id = 0;
    QDateTime laidAt;
    int spreadType = 0;
    QString question;
};

// How often a card lay on the table in the readings of one month laid with one deck: the
// journal's figures for the patterns of its readings.
struct JournalCardCount {
    QDate month; // its first day, in local time
    DeckMode deck = DeckMode::MajorArcana22;
    int card = 0;
    int upright = 0;
    int reversed = 0;
};

// How many readings of one month were laid with one deck and spread.
struct JournalReadingCount {
    QDate month;
    DeckMode deck = DeckMode::MajorArcana22;
    int spread = 0;
    int readings = 0;
};

// Every reading the user lays, kept in an SQLite file. Each save is one committed
// transaction, so a crash or a kill loses at most the reading being written. The file carries
// its schema version and older files are brought forward in place, never dropped.
//
// A file that is not a database, is damaged or comes from a newer program is left exactly as it
// is: the journal then stays closed and says why.
class Journal {
    Q_DECLARE_TR_FUNCTIONS(Journal)

  public:
    static constexpr int kSchemaVersion = 3;

    // Opens (or creates) the journal at `file`. An empty name gives a journal that is closed.
    explicit Journal(const QString &file);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The journal's file in the user's data folder.
    static QString defaultFile();

    bool isOpen() const { return m_open; }
    // Why the journal is closed; empty while it is open.
    QString problem() const { return m_problem; }
    QString file() const { return m_file; }

    // Saves a new reading and returns its id; nothing when the journal is closed or the write
    // failed (the file then stays as it was before).
    std::optional<qint64> save(const JournalEntry &entry);
    bool setNote(qint64 id, const QString &note);
    bool remove(qint64 id);
    // Newest first; with a search text, only readings whose question or note contains it
    // (letter case ignored).
    QVector<JournalSummary> list(const QString &search = QString()) const;
    std::optional<JournalEntry> load(qint64 id) const;
    int count() const;

    // Keeps Mireva's summary with the reading, in place of an earlier one.
    bool setSummary(qint64 id, const QString &summary);

    // The figures of the readings laid from `from` to `to` (local dates, both included; an
    // invalid date leaves that end open), each from one query. Only the positions a spread lays
    // count: `laidBySpread` gives each spread's number of positions, and readings of spreads
    // it lacks count no cards. Months are those of the local time; nothing when the journal is
    // closed or cannot be read.
    QVector<JournalCardCount> cardCounts(const QDate &from, const QDate &to,
                                         const std::map<int, int> &laidBySpread) const;
    QVector<JournalReadingCount> readingCounts(const QDate &from, const QDate &to) const;

  private:
    bool open();
    bool migrate();
    void close(const QString &problem);

    QString m_file;
    QString m_connection;
    QString m_problem;
    bool m_open = false;
};

} // namespace sorel
