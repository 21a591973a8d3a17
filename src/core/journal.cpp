#include "core/journal.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace sorel {

namespace {

QAtomicInteger<int> g_connections;

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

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

QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFromText(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.toLocalTime();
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

QString likePattern(const QString &search)
{
    QString escaped = search;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

Journal::Journal(const QString &file)
    : m_file(file),
      m_connection(QStringLiteral("journal-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
    m_open = open();
}

Journal::~Journal()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString Journal::defaultFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("journal.sqlite"));
}

void Journal::close(const QString &problem)
{
    // The connection itself goes with the journal, when no query holds it any more.
    m_problem = problem;
    m_open = false;
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
}

bool Journal::open()
{
    if (m_file.isEmpty()) {
        close(tr("There is no folder to keep the journal in."));
        return false;
    }
    const QFileInfo info(m_file);
    if (info.exists()) {
        // Anything but an SQLite file is left untouched: SQLite itself would refuse it only
        // when first read, and an empty file would silently become a new journal.
        QFile file(m_file);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            close(tr("The journal file %1 cannot be read.").arg(m_file));
            return false;
        }
        const QByteArray head = file.read(kSqliteHeader.size());
        if (info.size() > 0 && head != kSqliteHeader) {
            close(tr("The journal file %1 is damaged; it has been left as it is.").arg(m_file));
            return false;
        }
    } else if (!QDir().mkpath(info.absolutePath())) {
        close(tr("The folder %1 cannot be made.").arg(info.absolutePath()));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        close(tr("The SQLite driver of Qt is not installed."));
        return false;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        close(tr("The journal cannot be opened: %1").arg(db.lastError().text()));
        return false;
    }
    // A check before anything is written: a damaged file must stay as it was found. Opening
    // already rolled back a write that was cut off, which is what makes it whole again.
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
        close(tr("The journal file %1 is damaged; it has been left as it is.").arg(m_file));
        return false;
    }
    check.finish();
    QSqlQuery pragmas(db);
    pragmas.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Write-ahead logging: a committed reading is in the log before save() returns, so a crash
    // or a kill of the program loses nothing, and a save does not wait for the disk twice over
    // (a full sync cost each shuffle about 17 ms).
    pragmas.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragmas.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return migrate();
}

bool Journal::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        close(tr("The journal cannot be read: %1").arg(query.lastError().text()));
        return false;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion || version < 0) {
        close(tr("The journal file %1 was written by a newer version of the program; "
                 "it has been left as it is.")
                  .arg(m_file));
        return false;
    }
    for (int step = version; step < kSchemaVersion; ++step) {
        // The step and its new version number commit together or not at all.
        if (!db.transaction()) {
            close(tr("The journal cannot be written: %1").arg(db.lastError().text()));
            return false;
        }
        bool ok = true;
        for (const QString &statement : kSchemaSteps[step])
            ok = ok && query.exec(statement);
        ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1));
        if (!ok || !db.commit()) {
            const QString error = query.lastError().text();
            db.rollback();
            close(tr("The journal cannot be brought up to date: %1").arg(error));
            return false;
        }
    }
    return true;
}

std::optional<qint64> Journal::save(const JournalEntry &entry)
{
    if (!m_open)
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return std::nullopt;
    QSqlQuery reading(db);
    reading.prepare(QStringLiteral("INSERT INTO readings (laid_at, question, deck, spread, note, "
                                   "summary) VALUES (?, ?, ?, ?, ?, ?)"));
    reading.addBindValue(timeText(entry.laidAt));
    // An empty text is kept as empty, not as a missing value.
    reading.addBindValue(entry.question.isNull() ? QStringLiteral("") : entry.question);
    reading.addBindValue(deckNumber(entry.deckMode));
    reading.addBindValue(entry.spreadType);
    reading.addBindValue(entry.note.isNull() ? QStringLiteral("") : entry.note);
    reading.addBindValue(entry.summary.isNull() ? QStringLiteral("") : entry.summary);
    bool ok = reading.exec();
    const qint64 id = reading.lastInsertId().toLongLong();
    QSqlQuery cards(db);
    ok = ok && cards.prepare(QStringLiteral("INSERT INTO cards (reading_id, position, drawn, "
                                            "card, orientation, house) VALUES (?, ?, ?, ?, ?, ?)"));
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
    if (!ok || !db.commit()) {
        db.rollback();
        return std::nullopt;
    }
    return id;
}

bool Journal::setNote(qint64 id, const QString &note)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE readings SET note = ? WHERE id = ?"));
    query.addBindValue(note.isNull() ? QStringLiteral("") : note);
    query.addBindValue(id);
    return query.exec() && query.numRowsAffected() == 1;
}

bool Journal::remove(qint64 id)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM readings WHERE id = ?"));
    query.addBindValue(id);
    return query.exec() && query.numRowsAffected() == 1;
}

QVector<JournalSummary> Journal::list(const QString &search) const
{
    QVector<JournalSummary> summaries;
    if (!m_open)
        return summaries;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT id, laid_at, spread, question FROM readings");
    if (!search.isEmpty())
        sql += QStringLiteral(" WHERE question LIKE ? ESCAPE '\\' OR note LIKE ? ESCAPE '\\'");
    sql += QStringLiteral(" ORDER BY laid_at DESC, id DESC");
    query.prepare(sql);
    if (!search.isEmpty()) {
        query.addBindValue(likePattern(search));
        query.addBindValue(likePattern(search));
    }
    if (!query.exec())
        return summaries;
    while (query.next())
        summaries.push_back({query.value(0).toLongLong(), timeFromText(query.value(1).toString()),
                             query.value(2).toInt(), query.value(3).toString()});
    return summaries;
}

std::optional<JournalEntry> Journal::load(qint64 id) const
{
    if (!m_open)
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery reading(db);
    reading.prepare(QStringLiteral(
        "SELECT laid_at, question, deck, spread, note, summary FROM readings WHERE id = ?"));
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
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM readings")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

bool Journal::setSummary(qint64 id, const QString &summary)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE readings SET summary = ? WHERE id = ?"));
    query.addBindValue(summary.isNull() ? QStringLiteral("") : summary);
    query.addBindValue(id);
    return query.exec() && query.numRowsAffected() == 1;
}

QVector<JournalCardCount> Journal::cardCounts(const QDate &from, const QDate &to,
                                              const std::map<int, int> &laidBySpread) const
{
    QVector<JournalCardCount> counts;
    if (!m_open)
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
    if (!m_open)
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
