#pragma once

#include "core/delaytimer.h"
#include "core/readingrecord.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    bool operator==(const JournalSummary &) const = default;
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

// What became of a note handed to the journal.
struct KeptNote {
    enum class How {
        Written,  // the file holds the note as typed (or already held it)
        Merged,   // the note had been changed elsewhere since it was read: the file holds both,
                  // the other one first, so that neither is lost
        Restored, // the reading had been deleted elsewhere: it is kept again, under a new id,
                  // with the note
        Waiting,  // the file cannot take it now: it is kept in memory and written later
        Refused,  // there is no journal to keep it in (no file, or one the program refuses)
    };
    How how = How::Written;
    qint64 id = 0; // the reading that holds the note (a new one when Restored)
    QString note;  // the note as the journal holds it now
};

// Every reading the user lays, kept in an SQLite file. Each write is one committed transaction,
// so a crash or a kill loses at most the write under way. The file carries the journal's own
// mark (its application id) and its schema version; older files are brought forward in place,
// never dropped.
//
// Nothing here waits for the file: another program holding it makes a write fail at once, and
// what could not be written (a reading, a note) is kept in memory, in order, and written with
// the next write, on a retry a moment later (the retries stop once everything is written) or
// when the file is opened. cannotWrite() and writingAgain() tell the user's side.
//
// A file the program refuses (not a database, damaged, not its journal, or from a newer
// version) is left exactly as it is: everything is checked before anything is written. A file
// the user may not write is shown read-only with its readings.
class Journal : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSchemaVersion = 3;
    // The journal's own mark in the file's header ("SrlT"), set by this version on: a file with
    // another mark belongs to another program.
    static constexpr qint32 kApplicationId = 0x53726C54;

    enum class Access {
        Writable, // open; what is handed over is written at once
        ReadOnly, // open to be read: the file or its folder cannot be written
        Waiting,  // the file cannot be opened now (another program holds it, or there is no
                  // room for its changes); opening is tried again
        Closed,   // no journal: there is no file, or the program refuses it
    };
    // Why the journal is not fully usable, or why a write failed.
    enum class Trouble {
        None,
        NoFolder,   // there is nowhere to keep the journal
        Locked,     // another program holds the file
        DiskFull,   // no room on the disk
        ReadOnly,   // the file or its folder may not be written
        Unreadable, // the file may not be read, or reading it failed
        Damaged,    // SQLite finds the file damaged
        Foreign,    // another program's file (or not a database at all)
        Newer,      // written by a newer version of the program
        Failed,     // any other failure, in SQLite's words
    };

    // A retry comes this long after a failed write, twice as long after each further failure,
    // up to kLongestRetry.
    static constexpr std::chrono::milliseconds kFirstRetry{250};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

    // Opens (or creates) the journal at `file`. An empty name gives a journal that is closed.
    // The retries run on timers from `timers` (the event loop's when empty).
    explicit Journal(const QString &file, DelayTimerFactory timers = {}, QObject *parent = nullptr);
    // Makes a last attempt, waiting a little for the file, to write what is kept in memory.
    ~Journal() override;

    // The journal's file in the user's data folder.
    static QString defaultFile();

    QString file() const { return m_file; }
    Access access() const { return m_access; }
    // The readings can be read (the journal is writable or read-only).
    bool isOpen() const { return m_access == Access::Writable || m_access == Access::ReadOnly; }
    // Why the journal is not writable, in plain words; empty while it is.
    QString problem() const { return m_problem; }
    Trouble trouble() const { return m_trouble; }

    // Hands a new reading to the journal; never waits for the file. The answer names the
    // reading in readingWritten() and holds its id when it was written at once.
    struct Saved {
        quint64 ticket = 0;
        std::optional<qint64> id;
    };
    Saved save(const JournalEntry &entry);
    // Keeps `note` with the reading `shown`, whose note is as it was last read from the
    // journal (or handed to it). A note changed elsewhere since is not overwritten: both are
    // kept. A reading deleted elsewhere is kept again with the note. noteWritten() follows.
    KeptNote setNote(const JournalEntry &shown, const QString &note);
    // Deletes a reading, with any note for it still kept in memory; false when it is not in the
    // journal or the file cannot be written now (lastFailure() says why).
    bool remove(qint64 id);

    // Why the last deletion failed, in plain words.
    QString lastFailure() const { return m_lastFailure; }

    // Readings and notes kept in memory because the file could not take them yet.
    int waitingReadings() const;
    int waitingNotes() const;
    // Why what was handed over is not all written, in plain words; empty when it is.
    QString writeProblem() const { return m_writeProblem; }
    Trouble writeTrouble() const { return m_writeTrouble; }
    // Tries now to open a file that could not be opened, and to write what waits in memory.
    void retry();
    // Another program (another copy of this one) changed the file since this was last asked.
    bool changedElsewhere();
    // A number that changes whenever what list() and load() give may have changed: a write or
    // a note handed over here, the file opened, or a change by another program. A list shown
    // needs reading again only when it did.
    quint64 revision();

    // Newest first; with a search text, only readings whose question or note contains it
    // (letter case ignored, for every alphabet). `ok` tells whether the file could be read.
    QVector<JournalSummary> list(const QString &search = QString(), bool *ok = nullptr) const;
    // A reading with its note; a note still waiting in memory is given instead of the file's.
    std::optional<JournalEntry> load(qint64 id) const;
    int count() const;

    // Keeps Mireva's summary with the reading `saved` (as save() answered, or with the id it was
    // written under since), in place of an earlier one. A reading still waiting to be written
    // takes the summary with it.
    bool setSummary(const Saved &saved, const QString &summary);

    // The figures of the readings laid from `from` to `to` (local dates, both included; an
    // invalid date leaves that end open), each from one query. Only the positions a spread lays
    // count: `laidBySpread` gives each spread's number of positions, and readings of spreads
    // it lacks count no cards. Months are those of the local time; nothing when the journal is
    // closed or cannot be read.
    QVector<JournalCardCount> cardCounts(const QDate &from, const QDate &to,
                                         const std::map<int, int> &laidBySpread) const;
    QVector<JournalReadingCount> readingCounts(const QDate &from, const QDate &to) const;

  signals:
    // A reading handed to save() is in the file under `id` (also emitted from within save()).
    void readingWritten(quint64 ticket, qint64 id);
    // A note handed to setNote() for the reading `shownId` was kept as `kept` says (also
    // emitted from within setNote()).
    void noteWritten(qint64 shownId, const sorel::KeptNote &kept);
    // Something handed over cannot be written now; `why` says so in plain words. Emitted when
    // it first happens and whenever the reason changes.
    void cannotWrite(const QString &why);
    // Everything that waited in memory has been written.
    void writingAgain();
    // The readings changed other than through a call (a waiting reading was written, or the
    // file could be opened at last): a list shown should be read again.
    void readingsChanged();
    // access(), problem(), writeProblem() or the number of waiting items changed.
    void statusChanged();

  private:
    struct Failure {
        Trouble trouble = Trouble::None;
        QString detail;
    };
    // One write waiting in memory: a new reading, or a note for a reading.
    struct Waiting {
        bool isNote = false;
        quint64 ticket = 0; // a reading's
        JournalEntry entry; // the reading; for a note, the reading as shown (with its old note)
        QString note;       // a note's text
    };

    // What opening the file came to.
    struct Opening {
        Access access = Access::Closed;
        Trouble trouble = Trouble::None;
        QString problem;
        bool tryReadOnly = false; // the file reads only as it lies: open it read-only
    };
    // What a round of writes wrote: readings by ticket, notes by the reading they were for.
    struct Written {
        std::vector<std::pair<quint64, qint64>> readings;
        std::vector<std::pair<qint64, KeptNote>> notes;
    };

    bool open();
    Opening openConnection(bool readOnly);
    void closeConnection();
    void setAccess(Access access, Trouble trouble, const QString &problem);
    std::optional<Failure> migrate(int version, qint32 applicationId);
    Failure failureOf(int sqliteCode, const QString &detail) const;
    QString troubleText(const Failure &failure) const;
    // Writes what waits, in order, until the first failure. `onRetry`: not for a call that
    // handed something over.
    bool writeWaiting(bool onRetry, Written *written = nullptr);
    std::optional<qint64> insertReading(const JournalEntry &entry, Failure &failure);
    std::optional<KeptNote> writeNote(const JournalEntry &shown, const QString &note,
                                      Failure &failure);
    void scheduleRetry();
    bool noteColumn() const { return m_schemaVersion >= 2; }
    bool summaryColumn() const { return m_schemaVersion >= 3; }

    QString m_file;
    QString m_connection;
    std::unique_ptr<DelayTimer> m_retry;
    std::chrono::milliseconds m_retryDelay = kFirstRetry;
    Access m_access = Access::Closed;
    Trouble m_trouble = Trouble::None;
    QString m_problem;
    Trouble m_writeTrouble = Trouble::None;
    QString m_writeProblem;
    QString m_lastFailure;
    int m_schemaVersion = kSchemaVersion;
    bool m_connected = false;
    bool m_writing = false;
    qint64 m_dataVersion = -1;
    quint64 m_lastTicket = 0;
    std::size_t m_reportedWaiting = 0; // what statusChanged() last told
    quint64 m_revision = 0;
    qint64 m_revisionDataVersion = -1; // the file's data version m_revision last took in
    std::deque<Waiting> m_waiting;
};

} // namespace sorel
