#include "core/journal.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QVariant>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace sorel {

namespace {

Q_LOGGING_CATEGORY(lcJournal, "sorel.journal", QtWarningMsg)

QAtomicInteger<int> g_connections;

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// SQLite's primary result codes, as Qt's driver hands them on.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoError = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// Each step brings the file from one version to the next; a file of version n runs the steps
// after n. Steps are never changed once released: a new version adds a step.
const QStringList kSchemaSteps[] = {
    // 1: readings and their thirteen cards.
    {QStringLiteral("CREATE TABLE readings (id INTEGER PRIMARY KEY, laid_at TEXT NOT NULL, "
                    "question TEXT NOT NULL, deck INTEGER NOT NULL, spread INTEGER NOT NULL)"),
     QStringLiteral("CREATE TABLE cards (reading_id INTEGER NOT NULL REFERENCES readings(id) "
                    "ON DELETE CASCADE, position INTEGER NOT NULL, drawn INTEGER NOT NULL, "
                    "card INTEGER NOT NULL, orientation REAL NOT NULL, house REAL, "
                    "PRIMARY KEY (reading_id, position))")},
    // 2: a note to each reading; the list is read newest first.
    {QStringLiteral("ALTER TABLE readings ADD COLUMN note TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("CREATE INDEX readings_by_time ON readings (laid_at, id)")},
    // 3: Mireva's summary of a reading.
    {QStringLiteral("ALTER TABLE readings ADD COLUMN summary TEXT NOT NULL DEFAULT ''")},
};
static_assert(std::size(kSchemaSteps) == Journal::kSchemaVersion);

// The columns of the two tables as each version made them: a file without the journal's mark
// is taken for an older journal only when its tables are exactly these.
const QStringList kReadingColumns[] = {
    {},
    {"id", "laid_at", "question", "deck", "spread"},
    {"id", "laid_at", "question", "deck", "spread", "note"},
    {"id", "laid_at", "question", "deck", "spread", "note", "summary"},
};
const QStringList kCardColumns{"reading_id", "position", "drawn", "card", "orientation", "house"};
static_assert(std::size(kReadingColumns) == Journal::kSchemaVersion + 1);

// Notes changed in two places are kept one after the other, with an empty line between.
const QString kNoteSeparator = QStringLiteral("\n\n");

QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The journal's own form, "2026-03-14T15:09:26.535Z", is read by hand: Qt's general reader and
// the change to local time took most of the time the list of ten thousand readings took.
QDateTime timeFromText(const QString &text)
{
    const auto number = [&](qsizetype at, qsizetype length) {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 24 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T' &&
        text[13] == u':' && text[16] == u':' && text[19] == u'.' && text[23] == u'Z') {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

int deckNumber(DeckMode mode)
{
    return mode == DeckMode::FullDeck78 ? 78 : 22;
}

// A reading's month, in local time, as SQLite gives it and as it is read back.
const QString kMonthOfReading = QStringLiteral("strftime('%Y-%m', laid_at, 'localtime')");

QDate monthFromText(const QString &text)
{
    return QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

// The condition on laid_at for a period of local dates, both included; its values are bound in
// order by bindPeriod().
QString periodCondition(const QDate &from, const QDate &to)
{
    QStringList conditions{QStringLiteral("1")};
    if (from.isValid())
        conditions << QStringLiteral("laid_at >= ?");
    if (to.isValid())
        conditions << QStringLiteral("laid_at < ?");
    return conditions.join(QStringLiteral(" AND "));
}

void bindPeriod(QSqlQuery &query, const QDate &from, const QDate &to)
{
    // The stored times are UTC text of one form, which sorts as the times do.
    if (from.isValid())
        query.addBindValue(timeText(from.startOfDay()));
    if (to.isValid())
        query.addBindValue(timeText(to.addDays(1).startOfDay()));
}

// An empty text is kept as empty, not as a missing value.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Asked with the rights the program runs with now (its effective user and capabilities), not
// those of its login user.
bool mayWrite(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool folderMayTakeFiles(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) ==
           0;
}

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// The database's own words, without Qt's note on which step failed.
QString sqliteText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QStringList columnsOf(QSqlQuery &query, const QString &table)
{
    QStringList columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        while (query.next())
            columns << query.value(1).toString();
    query.finish();
    return columns;
}

// Begins a transaction that holds the write lock from its start, so that a write cannot fail
// halfway for a lock; it gives up at once when another connection holds the lock.
bool beginWrite(QSqlQuery &query)
{
    return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

} // namespace

Journal::Journal(const QString &file, DelayTimerFactory timers, QObject *parent)
    : QObject(parent), m_file(file),
      m_connection(QStringLiteral("journal-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
    auto retryAction = [this] { retry(); };
    m_retry = timers ? timers(retryAction) : makeEventLoopTimer(retryAction);
    open();
}

Journal::~Journal()
{
    // Nothing is told any more; a last write that waits a moment for another program.
    blockSignals(true);
    m_retry->stop();
    if (!m_waiting.empty()) {
        if (m_access == Access::Waiting || m_access == Access::ReadOnly)
            open();
        if (m_access == Access::Writable) {
            QSqlQuery(QSqlDatabase::database(m_connection, false))
                .exec(QStringLiteral("PRAGMA busy_timeout = 1500"));
            writeWaiting(false);
        }
        if (!m_waiting.empty())
            qCWarning(lcJournal) << "the journal" << m_file << "could not keep" << waitingReadings()
                                 << "readings and" << waitingNotes() << "notes:" << m_writeProblem;
    }
    closeConnection();
}

QString Journal::defaultFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("journal.sqlite"));
}

void Journal::closeConnection()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_connected = false;
}

void Journal::setAccess(Access access, Trouble trouble, const QString &problem)
{
    const bool opened = !isOpen() && (access == Access::Writable || access == Access::ReadOnly);
    const bool changed = access != m_access || trouble != m_trouble || problem != m_problem;
    if (changed)
        ++m_revision;
    m_access = access;
    m_trouble = trouble;
    m_problem = problem;
    if (changed) {
        qCInfo(lcJournal) << "journal" << m_file << int(access) << problem;
        emit statusChanged();
    }
    if (opened)
        emit readingsChanged();
}

Journal::Failure Journal::failureOf(int sqliteCode, const QString &detail) const
{
    switch (sqliteCode) {
    case kSqliteBusy:
    case kSqliteLocked:
        return {Trouble::Locked, detail};
    case kSqliteFull:
        return {Trouble::DiskFull, detail};
    case kSqliteReadOnly:
        return {Trouble::ReadOnly, detail};
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return {Trouble::Damaged, detail};
    case kSqliteIoError:
    case kSqliteCantOpen: {
        // SQLite says "disk I/O error" for a disk without room as well (and for a file grown
        // past what the system lets it grow to): ask the disk.
        const QStorageInfo disk(QFileInfo(m_file).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() < 1024 * 1024)
            return {Trouble::DiskFull, detail};
        if (!folderMayTakeFiles(QFileInfo(m_file).absolutePath()) ||
            (QFileInfo::exists(m_file) && !mayWrite(m_file)))
            return {Trouble::ReadOnly, detail};
        return {Trouble::Failed, detail};
    }
    default:
        return {Trouble::Failed, detail};
    }
}

QString Journal::troubleText(const Failure &failure) const
{
    switch (failure.trouble) {
    case Trouble::Locked:
        return tr("Another program is using the journal file.");
    case Trouble::DiskFull:
        return tr("The disk is full.");
    case Trouble::ReadOnly:
        return !QFileInfo::exists(m_file) || mayWrite(m_file)
                   ? tr("The folder %1 may not be written to.")
                         .arg(QDir::toNativeSeparators(QFileInfo(m_file).absolutePath()))
                   : tr("The journal file %1 may not be written to.")
                         .arg(QDir::toNativeSeparators(m_file));
    case Trouble::None:
        return QString();
    default:
        return tr("The journal file cannot be written: %1.").arg(failure.detail);
    }
}

bool Journal::open()
{
    closeConnection();
    m_dataVersion = -1;
    Opening opening = openConnection(false);
    if (opening.tryReadOnly) {
        closeConnection();
        opening = openConnection(true);
    }
    if (opening.access != Access::Writable && opening.access != Access::ReadOnly)
        closeConnection();
    setAccess(opening.access, opening.trouble, opening.problem);
    if (opening.access == Access::Waiting)
        scheduleRetry();
    return isOpen();
}

Journal::Opening Journal::openConnection(bool readOnly)
{
    if (m_file.isEmpty())
        return {Access::Closed, Trouble::NoFolder,
                tr("There is no folder to keep the journal in.")};
    const QFileInfo info(m_file);
    const QString folder = info.absolutePath();
    const bool exists = info.exists();
    if (exists) {
        // Anything but an SQLite file is left untouched: SQLite itself would refuse it only
        // when first read, and an empty file would silently become a new journal.
        if (!info.isFile())
            return {Access::Closed, Trouble::Foreign,
                    tr("%1 is not a file; it has been left as it is.").arg(m_file)};
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {Access::Closed, Trouble::Unreadable,
                    tr("The journal file %1 may not be read (%2); it has been left as it is.")
                        .arg(m_file, file.errorString())};
        const QByteArray head = file.read(kSqliteHeader.size());
        if (info.size() > 0 && head != kSqliteHeader)
            return {Access::Closed, Trouble::Foreign,
                    tr("The file %1 is not a reading journal: it is damaged, or it belongs to "
                       "another program. It has been left as it is.")
                        .arg(m_file)};
    } else if (!QDir().mkpath(folder)) {
        return {Access::Closed, Trouble::NoFolder, tr("The folder %1 cannot be made.").arg(folder)};
    }
    const bool writable = !readOnly && folderMayTakeFiles(folder) && (!exists || mayWrite(m_file));
    const Opening readable{Access::ReadOnly, Trouble::ReadOnly,
                           tr("The journal can only be read. %1 Readings laid now are kept "
                              "until the program ends, and written if the file can be written "
                              "by then.")
                               .arg(troubleText({Trouble::ReadOnly, QString()}))};
    if (!writable && !exists) {
        // Nothing to show, and nowhere to write for now.
        m_schemaVersion = 0;
        return readable;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return {Access::Closed, Trouble::Failed, tr("The SQLite driver of Qt is not installed.")};

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_connected = true;
    // Never wait for another program: a file it holds makes a call fail at once, and what
    // could not be written is tried again later.
    if (writable) {
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    } else {
        // A file that may only be read is read as it lies, without the shared-memory and log
        // files beside it: they could not be made in a read-only folder, and made beside a
        // read-only file they would keep it read-only once it may be written again.
        db.setDatabaseName(
            QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?immutable=1"));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=0;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    }
    const auto refuse = [this](const Failure &failure) -> Opening {
        switch (failure.trouble) {
        case Trouble::Locked:
        case Trouble::DiskFull:
            return {Access::Waiting, failure.trouble,
                    tr("%1 Its readings are shown as soon as it can be opened; what you lay "
                       "meanwhile is kept, and written then.")
                        .arg(troubleText(failure))};
        case Trouble::Damaged:
            return {Access::Closed, Trouble::Damaged,
                    tr("The journal file %1 is damaged (%2); it has been left as it is.")
                        .arg(m_file, failure.detail)};
        default:
            return {Access::Closed, Trouble::Unreadable,
                    tr("The journal file %1 cannot be read (%2); it has been left as it is.")
                        .arg(m_file, failure.detail)};
        }
    };
    if (!db.open())
        return refuse(failureOf(sqliteCode(db.lastError()), sqliteText(db.lastError())));

    // Everything is checked before anything is written, the log mode included: a file the
    // program refuses must stay as it was found.
    QSqlQuery query(db);
    Failure readFailure;
    const auto scalar = [&](const QString &sql) -> std::optional<QVariant> {
        if (!query.exec(sql) || !query.next()) {
            readFailure = failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError()));
            query.finish();
            return std::nullopt;
        }
        const QVariant value = query.value(0);
        query.finish();
        return value;
    };
    const auto applicationId = scalar(QStringLiteral("PRAGMA application_id"));
    const auto version =
        applicationId ? scalar(QStringLiteral("PRAGMA user_version")) : std::optional<QVariant>();
    QSet<QString> tables;
    bool listed = false;
    if (version) {
        listed = query.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        while (listed && query.next())
            tables.insert(query.value(0).toString());
        if (!listed)
            readFailure = failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError()));
        query.finish();
    }
    if (!listed) {
        // A log whose shared files cannot be made here reads as read-only: the file is then
        // read as it lies.
        if (readFailure.trouble == Trouble::ReadOnly && writable)
            return {Access::Closed, Trouble::ReadOnly, QString(), true};
        return refuse(readFailure);
    }

    const qint32 mark = qint32(applicationId->toLongLong());
    const int fileVersion = version->toInt();
    const auto ownTables = [&](int v) {
        return v >= 1 && v <= kSchemaVersion && tables.contains(QStringLiteral("readings")) &&
               tables.contains(QStringLiteral("cards")) &&
               columnsOf(query, QStringLiteral("readings")) == kReadingColumns[v] &&
               columnsOf(query, QStringLiteral("cards")) == kCardColumns;
    };
    if (mark == kApplicationId) {
        if (fileVersion > kSchemaVersion || fileVersion < 0)
            return {Access::Closed, Trouble::Newer,
                    tr("The journal file %1 was written by a newer version of the program; "
                       "it has been left as it is.")
                        .arg(m_file)};
        if (fileVersion > 0 && !ownTables(fileVersion))
            return {Access::Closed, Trouble::Damaged,
                    tr("The journal file %1 is damaged (its tables are not complete); it has "
                       "been left as it is.")
                        .arg(m_file)};
    } else if (mark != 0 || (fileVersion == 0 && !tables.isEmpty()) ||
               (fileVersion != 0 && !ownTables(fileVersion))) {
        // Earlier versions wrote no mark: a file without one is theirs only when its tables
        // are exactly what they made, or a new file without any.
        return {Access::Closed, Trouble::Foreign,
                tr("The file %1 belongs to another program, not to the reading journal; it "
                   "has been left as it is.")
                    .arg(m_file)};
    }

    // Opening rolled back a write that was cut off, which is what makes it whole again.
    const auto check = scalar(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return refuse(readFailure);
    if (check->toString() != QLatin1String("ok"))
        return {Access::Closed, Trouble::Damaged,
                tr("The journal file %1 is damaged; it has been left as it is.").arg(m_file)};

    m_schemaVersion = fileVersion;
    if (writable) {
        query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Write-ahead logging: a committed reading is in the log when the write returns, so a
        // crash or a kill loses nothing, and a write does not wait for the disk twice over (a
        // full sync cost each shuffle about 17 ms). Readers are not held up by a writer. A
        // file another program holds keeps its log mode until it is next opened.
        const auto mode = scalar(QStringLiteral("PRAGMA journal_mode"));
        if (mode && mode->toString() != QLatin1String("wal"))
            scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        query.finish();
        if (fileVersion < kSchemaVersion || mark != kApplicationId) {
            const auto failure = migrate(fileVersion, mark);
            // A journal of this version without the mark is used as it is and marked the
            // next time it is opened.
            if (failure && fileVersion < kSchemaVersion) {
                if (failure->trouble == Trouble::Locked || failure->trouble == Trouble::DiskFull)
                    return {Access::Waiting, failure->trouble,
                            tr("The journal cannot be brought up to date now. %1 It is tried "
                               "again shortly.")
                                .arg(troubleText(*failure))};
                return {
                    Access::Closed, failure->trouble,
                    tr("The journal cannot be brought up to date. %1").arg(troubleText(*failure))};
            }
        }
    }
    const auto dataVersion = scalar(QStringLiteral("PRAGMA data_version"));
    m_dataVersion = dataVersion ? dataVersion->toLongLong() : -1;
    if (writable)
        return {Access::Writable, Trouble::None, QString()};
    return readable;
}

std::optional<Journal::Failure> Journal::migrate(int version, qint32 applicationId)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The steps, the new version number and the journal's mark commit together or not at all.
    bool ok = beginWrite(query);
    for (int step = version; ok && step < kSchemaVersion; ++step)
        for (const QString &statement : kSchemaSteps[step])
            ok = ok && query.exec(statement);
    ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    if (ok && applicationId != kApplicationId)
        ok = query.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    ok = ok && query.exec(QStringLiteral("COMMIT"));
    if (ok) {
        m_schemaVersion = kSchemaVersion;
        return std::nullopt;
    }
    const Failure failure = failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError()));
    query.exec(QStringLiteral("ROLLBACK"));
    return failure;
}

void Journal::scheduleRetry()
{
    if (m_retry->isActive())
        return;
    m_retry->start(m_retryDelay);
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
}

void Journal::retry()
{
    if (m_writing || m_access == Access::Closed)
        return;
    if (m_access == Access::Waiting || (m_access == Access::ReadOnly && !m_waiting.empty() &&
                                        folderMayTakeFiles(QFileInfo(m_file).absolutePath()) &&
                                        (!QFileInfo::exists(m_file) || mayWrite(m_file))))
        open();
    writeWaiting(true);
    if (m_access == Access::Waiting)
        scheduleRetry();
}

int Journal::waitingReadings() const
{
    return int(std::count_if(m_waiting.begin(), m_waiting.end(),
                             [](const Waiting &w) { return !w.isNote; }));
}

int Journal::waitingNotes() const
{
    return int(m_waiting.size()) - waitingReadings();
}

bool Journal::writeWaiting(bool onRetry, Written *done)
{
    if (m_writing)
        return m_waiting.empty();
    m_writing = true;
    const int before = int(m_waiting.size());
    Written written;
    auto &[readings, notes] = done ? *done : written;
    Failure failure;
    if (m_access == Access::Writable) {
        while (!m_waiting.empty()) {
            const Waiting &next = m_waiting.front();
            if (next.isNote) {
                const auto kept = writeNote(next.entry, next.note, failure);
                if (!kept)
                    break;
                notes.emplace_back(next.entry.id, *kept);
            } else {
                const auto id = insertReading(next.entry, failure);
                if (!id)
                    break;
                readings.emplace_back(next.ticket, *id);
            }
            m_waiting.pop_front();
        }
    } else if (!m_waiting.empty()) {
        failure = {m_trouble, m_problem};
    }
    m_writing = false;

    const int count = before - int(m_waiting.size());
    if (count > 0)
        ++m_revision;
    const bool hadProblem = !m_writeProblem.isEmpty();
    bool statusChange = m_waiting.size() != m_reportedWaiting;
    m_reportedWaiting = m_waiting.size();
    if (m_waiting.empty()) {
        // A file that could not be opened is still tried again, less and less often.
        if (m_access != Access::Waiting) {
            m_retry->stop();
            m_retryDelay = kFirstRetry;
        }
        m_writeTrouble = Trouble::None;
        m_writeProblem.clear();
        statusChange = statusChange || hadProblem;
    } else {
        const QString why = m_access == Access::Writable ? troubleText(failure)
                                                         : troubleText({m_trouble, m_problem});
        const QString text = tr("The reading journal cannot write now. %1 What you lay and "
                                "write is kept, and written as soon as it can be.")
                                 .arg(why);
        if (text != m_writeProblem) {
            m_writeTrouble = failure.trouble;
            m_writeProblem = text;
            qCInfo(lcJournal) << "cannot write" << m_file << failure.detail;
            emit cannotWrite(text);
            statusChange = true;
        }
        scheduleRetry();
    }
    for (const auto &[ticket, id] : readings)
        emit readingWritten(ticket, id);
    for (const auto &[shownId, kept] : notes)
        emit noteWritten(shownId, kept);
    if (m_waiting.empty() && hadProblem)
        emit writingAgain();
    if (count > 0 && (onRetry || count > 1))
        emit readingsChanged();
    if (statusChange)
        emit statusChanged();
    return m_waiting.empty();
}

std::optional<qint64> Journal::insertReading(const JournalEntry &entry, Failure &failure)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery reading(db);
    QSqlQuery cards(db);
    const auto fail = [&](const QSqlQuery &query) {
        failure = failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError()));
        return std::nullopt;
    };
    if (!beginWrite(reading))
        return fail(reading);
    reading.prepare(QStringLiteral("INSERT INTO readings (laid_at, question, deck, spread, note, "
                                   "summary) VALUES (?, ?, ?, ?, ?, ?)"));
    reading.addBindValue(timeText(entry.laidAt));
    reading.addBindValue(notNull(entry.question));
    reading.addBindValue(deckNumber(entry.deckMode));
    reading.addBindValue(entry.spreadType);
    reading.addBindValue(notNull(entry.note));
    reading.addBindValue(notNull(entry.summary));
    bool ok = reading.exec();
    const QSqlQuery *failed = &reading;
    const qint64 id = reading.lastInsertId().toLongLong();
    if (ok) {
        failed = &cards;
        ok = cards.prepare(QStringLiteral("INSERT INTO cards (reading_id, position, drawn, card, "
                                          "orientation, house) VALUES (?, ?, ?, ?, ?, ?)"));
    }
    const ReadingRecord &record = entry.record;
    for (int i = 0; ok && i < 13; ++i) {
        cards.addBindValue(id);
        cards.addBindValue(i + 1);
        cards.addBindValue(record.drawnCards[i]);
        cards.addBindValue(record.slotCard[i]);
        cards.addBindValue(static_cast<int>(record.slotOrientation[i]));
        cards.addBindValue(i < 12 ? QVariant(record.slotHouse[i]) : QVariant());
        ok = cards.exec();
    }
    if (ok) {
        failed = &reading;
        ok = reading.exec(QStringLiteral("COMMIT"));
    }
    if (!ok) {
        fail(*failed);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return std::nullopt;
    }
    return id;
}

std::optional<KeptNote> Journal::writeNote(const JournalEntry &shown, const QString &note,
                                           Failure &failure)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const auto rollBack = [&](const QSqlQuery &failed) {
        failure = failureOf(sqliteCode(failed.lastError()), sqliteText(failed.lastError()));
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return std::nullopt;
    };
    // The note in the file is compared with the one last read inside the write, so that no
    // other program can change it between the look and the write.
    if (!beginWrite(query)) {
        failure = failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError()));
        return std::nullopt;
    }
    query.prepare(QStringLiteral("SELECT note, laid_at, question FROM readings WHERE id = ?"));
    query.addBindValue(shown.id);
    if (!query.exec())
        return rollBack(query);
    KeptNote kept;
    kept.id = shown.id;
    // Ids of deleted readings are given again: a reading laid elsewhere since may have the id.
    if (!query.next() || query.value(1).toString() != timeText(shown.laidAt) ||
        query.value(2).toString() != notNull(shown.question)) {
        query.finish();
        // Deleted elsewhere while the note was being written: the reading is kept again.
        QSqlQuery commit(db);
        if (!commit.exec(QStringLiteral("COMMIT")))
            return rollBack(commit);
        JournalEntry again = shown;
        again.note = note;
        const auto id = insertReading(again, failure);
        if (!id)
            return std::nullopt;
        return KeptNote{KeptNote::How::Restored, *id, again.note};
    }
    const QString stored = query.value(0).toString();
    query.finish();
    if (stored == note || note == shown.note) {
        // Nothing typed since the note was read (or the file holds it already): a note
        // written elsewhere in the meantime stays.
        kept.note = stored;
    } else if (stored == shown.note) {
        kept.note = note;
    } else {
        kept.how = KeptNote::How::Merged;
        kept.note = stored.isEmpty() ? note
                    : note.isEmpty() ? stored
                                     : stored + kNoteSeparator + note;
    }
    if (kept.note != stored) {
        query.prepare(QStringLiteral("UPDATE readings SET note = ? WHERE id = ?"));
        query.addBindValue(notNull(kept.note));
        query.addBindValue(shown.id);
        if (!query.exec())
            return rollBack(query);
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return rollBack(query);
    return kept;
}

Journal::Saved Journal::save(const JournalEntry &entry)
{
    Saved saved{++m_lastTicket, std::nullopt};
    if (m_access == Access::Closed) {
        const QString text = tr("The reading journal cannot keep readings. %1").arg(m_problem);
        if (text != m_writeProblem) {
            m_writeTrouble = m_trouble;
            m_writeProblem = text;
            emit cannotWrite(text);
            emit statusChanged();
        }
        return saved;
    }
    // Whatever waited is written first, in the order it was handed over.
    m_waiting.push_back({false, saved.ticket, entry, QString()});
    Written written;
    writeWaiting(false, &written);
    for (const auto &[ticket, id] : written.readings)
        if (ticket == saved.ticket)
            saved.id = id;
    return saved;
}

KeptNote Journal::setNote(const JournalEntry &shown, const QString &note)
{
    ++m_revision;
    if (m_access == Access::Closed) {
        const KeptNote refused{KeptNote::How::Refused, shown.id, note};
        emit noteWritten(shown.id, refused);
        return refused;
    }
    // A note that waits already is replaced: the one read before it stays what the file is
    // compared with.
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) {
        return w.isNote && w.entry.id == shown.id;
    });
    if (waiting != m_waiting.end())
        waiting->note = note;
    else
        m_waiting.push_back({true, 0, shown, note});
    Written written;
    writeWaiting(false, &written);
    for (const auto &[shownId, kept] : written.notes)
        if (shownId == shown.id)
            return kept;
    const KeptNote kept{KeptNote::How::Waiting, shown.id, note};
    emit noteWritten(shown.id, kept);
    return kept;
}

bool Journal::remove(qint64 id)
{
    if (m_access != Access::Writable) {
        m_lastFailure = m_problem;
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM readings WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        m_lastFailure =
            troubleText(failureOf(sqliteCode(query.lastError()), sqliteText(query.lastError())));
        return false;
    }
    m_lastFailure.clear();
    const bool removed = query.numRowsAffected() == 1;
    ++m_revision;
    // A note waiting for the reading goes with it.
    const auto before = m_waiting.size();
    std::erase_if(m_waiting, [id](const Waiting &w) { return w.isNote && w.entry.id == id; });
    if (m_waiting.size() != before)
        writeWaiting(false);
    return removed;
}

bool Journal::changedElsewhere()
{
    if (!isOpen() || !m_connected)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return false;
    const qint64 now = query.value(0).toLongLong();
    const bool changed = m_dataVersion >= 0 && now != m_dataVersion;
    m_dataVersion = now;
    return changed;
}

quint64 Journal::revision()
{
    if (isOpen() && m_connected) {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (query.exec(QStringLiteral("PRAGMA data_version")) && query.next()) {
            const qint64 now = query.value(0).toLongLong();
            if (now != m_revisionDataVersion)
                ++m_revision;
            m_revisionDataVersion = now;
        }
    }
    return m_revision;
}

QVector<JournalSummary> Journal::list(const QString &search, bool *ok) const
{
    QVector<JournalSummary> summaries;
    if (ok)
        *ok = true;
    if (!isOpen() || !m_connected || m_schemaVersion < 1)
        return summaries;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    const QString note = noteColumn() ? QStringLiteral("note") : QStringLiteral("''");
    // SQLite's own comparison ignores case for ASCII letters only, so the search runs here.
    const QString sql = search.isEmpty()
                            ? QStringLiteral("SELECT id, laid_at, spread, question FROM readings "
                                             "ORDER BY laid_at DESC, id DESC")
                            : QStringLiteral("SELECT id, laid_at, spread, question, %1 FROM "
                                             "readings ORDER BY laid_at DESC, id DESC")
                                  .arg(note);
    if (!query.exec(sql)) {
        if (ok)
            *ok = false;
        return summaries;
    }
    QHash<qint64, QString> waitingNotes;
    if (!search.isEmpty())
        for (const Waiting &w : m_waiting)
            if (w.isNote)
                waitingNotes.insert(w.entry.id, w.note);
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (!search.isEmpty()) {
            const QString question = query.value(3).toString();
            if (!question.contains(search, Qt::CaseInsensitive) &&
                !waitingNotes.value(id, query.value(4).toString())
                     .contains(search, Qt::CaseInsensitive))
                continue;
        }
        summaries.push_back({id, timeFromText(query.value(1).toString()), query.value(2).toInt(),
                             query.value(3).toString()});
    }
    if (ok && query.lastError().isValid())
        *ok = false;
    return summaries;
}

std::optional<JournalEntry> Journal::load(qint64 id) const
{
    if (!isOpen() || !m_connected || m_schemaVersion < 1)
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery reading(db);
    reading.prepare(QStringLiteral("SELECT laid_at, question, deck, spread, %1, %2 FROM readings "
                                   "WHERE id = ?")
                        .arg(noteColumn() ? QStringLiteral("note") : QStringLiteral("''"),
                             summaryColumn() ? QStringLiteral("summary") : QStringLiteral("''")));
    reading.addBindValue(id);
    if (!reading.exec() || !reading.next())
        return std::nullopt;
    JournalEntry entry;
    entry.id = id;
    entry.laidAt = timeFromText(reading.value(0).toString());
    entry.question = reading.value(1).toString();
    entry.deckMode =
        reading.value(2).toInt() == 78 ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    entry.spreadType = reading.value(3).toInt();
    entry.note = reading.value(4).toString();
    entry.summary = reading.value(5).toString();
    for (const Waiting &w : m_waiting)
        if (w.isNote && w.entry.id == id)
            entry.note = w.note;

    QSqlQuery cards(db);
    cards.prepare(QStringLiteral("SELECT position, drawn, card, orientation, house FROM cards "
                                 "WHERE reading_id = ?"));
    cards.addBindValue(id);
    if (!cards.exec())
        return std::nullopt;
    while (cards.next()) {
        const int i = cards.value(0).toInt() - 1;
        if (i < 0 || i >= 13)
            continue;
        entry.record.drawnCards[i] = cards.value(1).toInt();
        entry.record.slotCard[i] = cards.value(2).toInt();
        entry.record.slotOrientation[i] =
            cards.value(3).toInt() == 2 ? Orientation::Reversed : Orientation::Upright;
        if (i < 12)
            entry.record.slotHouse[i] = cards.value(4).toInt();
    }
    return entry;
}

int Journal::count() const
{
    if (!isOpen() || !m_connected || m_schemaVersion < 1)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM readings")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

bool Journal::setSummary(const Saved &saved, const QString &summary)
{
    if (!saved.id) {
        for (Waiting &w : m_waiting)
            if (!w.isNote && w.ticket == saved.ticket) {
                w.entry.summary = summary;
                return true;
            }
        return false;
    }
    if (m_access != Access::Writable)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE readings SET summary = ? WHERE id = ?"));
    query.addBindValue(notNull(summary));
    query.addBindValue(*saved.id);
    if (!query.exec()) {
        qCInfo(lcJournal) << "cannot keep a summary in" << m_file << sqliteText(query.lastError());
        return false;
    }
    ++m_revision;
    return query.numRowsAffected() == 1;
}

QVector<JournalCardCount> Journal::cardCounts(const QDate &from, const QDate &to,
                                              const std::map<int, int> &laidBySpread) const
{
    QVector<JournalCardCount> counts;
    if (!isOpen() || !m_connected || m_schemaVersion < 1)
        return counts;
    // The positions each spread lays, as one expression over the reading's spread.
    QString laid = QStringLiteral("CASE r.spread");
    for (const auto &[spread, positions] : laidBySpread)
        laid += QStringLiteral(" WHEN %1 THEN %2").arg(spread).arg(positions);
    laid += QStringLiteral(" ELSE 0 END");
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT r.month, r.deck, c.card, "
                                 "sum(c.orientation <> 2), sum(c.orientation = 2) "
                                 "FROM (SELECT id, deck, spread, %1 AS month FROM readings "
                                 "WHERE %2) r JOIN cards c ON c.reading_id = r.id "
                                 "WHERE c.position <= %3 GROUP BY r.month, r.deck, c.card")
                      .arg(kMonthOfReading, periodCondition(from, to), laid));
    bindPeriod(query, from, to);
    if (!query.exec())
        return counts;
    while (query.next())
        counts.push_back(
            {monthFromText(query.value(0).toString()),
             query.value(1).toInt() == 78 ? DeckMode::FullDeck78 : DeckMode::MajorArcana22,
             query.value(2).toInt(), query.value(3).toInt(), query.value(4).toInt()});
    return counts;
}

QVector<JournalReadingCount> Journal::readingCounts(const QDate &from, const QDate &to) const
{
    QVector<JournalReadingCount> counts;
    if (!isOpen() || !m_connected || m_schemaVersion < 1)
        return counts;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 AS month, deck, spread, count(*) FROM readings "
                                 "WHERE %2 GROUP BY month, deck, spread")
                      .arg(kMonthOfReading, periodCondition(from, to)));
    bindPeriod(query, from, to);
    if (!query.exec())
        return counts;
    while (query.next())
        counts.push_back(
            {monthFromText(query.value(0).toString()),
             query.value(1).toInt() == 78 ? DeckMode::FullDeck78 : DeckMode::MajorArcana22,
             query.value(2).toInt(), query.value(3).toInt()});
    return counts;
}

} // namespace sorel
