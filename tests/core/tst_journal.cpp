#include "core/content.h"
#include "core/journal.h"
#include "core/reading.h"
#include "fakerandom.h"
#include "filemodes.h"
#include "filesizelimit.h"
#include "manualtimers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace sorel;
using sorel::testing::FileModesHold;
using sorel::testing::FileSizeLimit;
using sorel::testing::FixedClock;
using sorel::testing::ManualTimers;

Q_DECLARE_METATYPE(sorel::DeckMode)
Q_DECLARE_METATYPE(sorel::Journal::Trouble)
Q_DECLARE_METATYPE(sorel::KeptNote::How)

namespace {

// The program's generator starts from the time; this one gives the same draw for a seed in
// every process.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed) : m_x(seed * 0x9E3779B97F4A7C15ull + 1) {}
    void reseed(double) override {}
    double next() override
    {
        m_x ^= m_x << 13;
        m_x ^= m_x >> 7;
        m_x ^= m_x << 17;
        return double(m_x >> 11) / double(1ull << 53);
    }

  private:
    std::uint64_t m_x;
};

// A reading as the table holds it: the deck and spread it was laid with, and its draw.
struct ReadingState {
    DeckMode deckMode = DeckMode::MajorArcana22;
    int spreadType = 2;
    ReadingRecord record;
};

// A reading drawn as the program draws it, the same for the same seed.
ReadingState drawnState(DeckMode deck, int spread, std::uint64_t seed)
{
    ReadingState state;
    state.deckMode = deck;
    state.spreadType = spread;
    SeededRandom random(seed);
    FixedClock clock(1000.5 + double(seed));
    reading::shuffle(state.record, deck, random, clock);
    return state;
}

JournalEntry entryFromState(const ReadingState &state, const QString &question,
                            const QDateTime &laidAt)
{
    JournalEntry entry;
    entry.laidAt = laidAt;
    entry.question = question;
    entry.deckMode = state.deckMode;
    entry.spreadType = state.spreadType;
    entry.record = state.record;
    return entry;
}

void restoreEntry(ReadingState &state, const JournalEntry &entry)
{
    state.deckMode = entry.deckMode;
    state.spreadType = entry.spreadType;
    state.record = entry.record;
}

// Everything the table shows of a reading, turned card by card: heading, house, card,
// orientation and interpretation of every position of its spread.
QStringList shownTexts(const ReadingState &state)
{
    const Content &content = Content::builtIn();
    QStringList texts;
    for (int slot = 1; slot <= content.spread(state.spreadType)->cards; ++slot) {
        const auto shown =
            reading::turnedCard(state.spreadType, slot, state.deckMode, state.record, content);
        if (!shown) {
            texts << QStringLiteral("%1|not turned").arg(slot);
            continue;
        }
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(slot)
                     .arg(shown->card)
                     .arg(int(shown->orientation))
                     .arg(shown->house)
                     .arg(shown->heading, shown->interpretation);
    }
    return texts;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files beside `file` whose names begin with its own (its log and shared memory, if any).
QStringList companions(const QString &file)
{
    const QFileInfo info(file);
    return info.dir().entryList({info.fileName() + QLatin1Char('*')}, QDir::Files, QDir::Name);
}

// Another program with the journal open: a connection of its own, which can hold the file.
class OtherProgram {
  public:
    explicit OtherProgram(const QString &file, const QString &name = QStringLiteral("other"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool ok = query.exec(sql);
        if (!ok)
            qWarning() << sql << query.lastError().text();
        return ok;
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

  private:
    QString m_name;
};

// Makes `path` (a file or a folder) read-only, or writable again.
void setWritable(const QString &path, bool writable)
{
    const bool folder = QFileInfo(path).isDir();
    QFileDevice::Permissions modes = QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther | QFileDevice::ReadUser;
    if (folder)
        modes |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther |
                 QFileDevice::ExeUser;
    if (writable)
        modes |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(path, modes);
}

// A journal at `file` with `count` readings, then closed.
void fillJournal(const QString &file, int count)
{
    Journal journal(file);
    for (int k = 0; k < count; ++k)
        journal.save(entryFromState(drawnState(DeckMode::FullDeck78, 1 + k % 11, k),
                                    QStringLiteral("reading %1").arg(k),
                                    QDateTime(QDate(2026, 2, 1), QTime(10, k))));
}

// The child of killDuringSaveKeepsEarlierReadings: saves readings until it is killed, telling
// each id once its transaction is committed.
int writeUntilKilled(const QString &file)
{
    Journal journal(file);
    if (!journal.isOpen())
        return 2;
    for (int k = 1;; ++k) {
        JournalEntry entry =
            entryFromState(drawnState(DeckMode::FullDeck78, 1 + k % 11, k),
                           QStringLiteral("reading %1").arg(k), QDateTime::currentDateTime());
        entry.note = QString(2000, QLatin1Char('n')); // longer writes, more time inside one
        const auto id = journal.save(entry).id;
        if (!id)
            return 3;
        std::printf("%lld %d\n", static_cast<long long>(*id), k);
        std::fflush(stdout);
    }
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
  private slots:
    // A saved reading comes back from a reopened file exactly as it was drawn, for either deck
    // and every spread, and shows the same texts when its cards are turned.
    void saveAndReloadRoundTrip_data();
    void saveAndReloadRoundTrip();
    // The list is newest first; search finds question and note text, ignoring letter case and
    // taking wildcard characters literally.
    void listIsNewestFirstAndSearchable();
    // A note and Mireva's summary can be set later, a summary in place of an earlier one; a
    // deleted reading is gone with its cards.
    void noteAndDelete();
    // A file of the first schema (no notes, no summaries) is brought forward with its readings
    // kept.
    void migratesOlderSchema();
    // A journal as this version wrote it before it marked its files is recognised, used and
    // marked as the journal's.
    void unmarkedJournalIsRecognised();
    // Search ignores letter case in every alphabet, in questions and notes.
    void searchIgnoresCaseInEveryAlphabet_data();
    void searchIgnoresCaseInEveryAlphabet();
    // A damaged, foreign or newer file closes the journal, is called what it is, and stays
    // byte for byte as it was, with nothing made beside it.
    void damagedFileIsKept_data();
    void damagedFileIsKept();
    // A read-only file or folder is shown read-only with its readings; a file another program
    // holds while it is opened waits and is opened once free. Neither is called damaged.
    void readOnlyAndLockedAreNotDamaged_data();
    void readOnlyAndLockedAreNotDamaged();
    // A reading and a note that cannot be written (the file held by another program, a
    // read-only folder, a full disk) are reported, kept in memory, retried, and written once
    // the file can take them (a summary with its reading); then the retries stop.
    void failedWritesAreReportedAndRetried_data();
    void failedWritesAreReportedAndRetried();
    // A note written from two copies of the program: one never overwrites the other's newer
    // note unseen, and a note for a reading deleted by the other keeps the reading.
    void noteChangedElsewhereIsKept_data();
    void noteChangedElsewhereIsKept();
    // A writer killed while saving leaves a file that opens with every reading it committed.
    void killDuringSaveKeepsEarlierReadings();

  private:
    QTemporaryDir m_dir;
};

void TestJournal::saveAndReloadRoundTrip_data()
{
    QTest::addColumn<DeckMode>("deck");
    QTest::addColumn<int>("spread");
    for (const auto &[deck, name] :
         {std::pair{DeckMode::MajorArcana22, "22"}, std::pair{DeckMode::FullDeck78, "78"}})
        for (int spread = 1; spread <= 11; ++spread)
            QTest::addRow("deck%s-spread%d", name, spread) << deck << spread;
}

void TestJournal::saveAndReloadRoundTrip()
{
    QFETCH(DeckMode, deck);
    QFETCH(int, spread);
    const QString file = m_dir.filePath(
        QStringLiteral("roundtrip-%1-%2.sqlite").arg(deck == DeckMode::FullDeck78).arg(spread));
    const ReadingState drawn = drawnState(deck, spread, 7 * spread + int(deck));
    JournalEntry entry =
        entryFromState(drawn, QStringLiteral("Will the journey go well? – ünïcode ‘quotes’"),
                       QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 535)));
    entry.note = QStringLiteral("first line\nsecond line");
    entry.summary = QStringLiteral("Three Fives appear together. Change is at hand.");
    qint64 id = 0;
    {
        Journal journal(file);
        QVERIFY2(journal.isOpen(), qPrintable(journal.problem()));
        const auto saved = journal.save(entry).id;
        QVERIFY(saved);
        id = *saved;
    }
    Journal reopened(file);
    QVERIFY2(reopened.isOpen(), qPrintable(reopened.problem()));
    const auto loaded = reopened.load(id);
    QVERIFY(loaded);
    entry.id = id;
    QCOMPARE(*loaded, entry);

    // Laid again on a table that held another reading, it shows what the first one showed.
    ReadingState table =
        drawnState(deck == DeckMode::FullDeck78 ? DeckMode::MajorArcana22 : DeckMode::FullDeck78,
                   spread % 11 + 1, 99);
    restoreEntry(table, *loaded);
    QCOMPARE(table.deckMode, deck);
    QCOMPARE(table.spreadType, spread);
    QCOMPARE(shownTexts(table), shownTexts(drawn));
}

void TestJournal::listIsNewestFirstAndSearchable()
{
    Journal journal(m_dir.filePath(QStringLiteral("list.sqlite")));
    QVERIFY(journal.isOpen());
    const QDateTime base(QDate(2026, 1, 1), QTime(9, 0));
    const struct {
        int minutes;
        const char *question;
        const char *note;
    } rows[] = {{10, "Shall I MOVE house?", ""},
                {30, "love and work", "moved by the Star"},
                {20, "100% sure?", ""},
                {0, "money", "nothing"}};
    QHash<QString, qint64> ids;
    for (const auto &row : rows) {
        JournalEntry entry =
            entryFromState(drawnState(DeckMode::MajorArcana22, 2, row.minutes),
                           QString::fromUtf8(row.question), base.addSecs(60 * row.minutes));
        entry.note = QString::fromUtf8(row.note);
        ids[entry.question] = journal.save(entry).id.value_or(-1);
    }
    const auto questions = [&](const QString &search) {
        QStringList list;
        for (const JournalSummary &summary : journal.list(search))
            list << summary.question;
        return list;
    };
    QCOMPARE(questions(QString()),
             QStringList({"love and work", "100% sure?", "Shall I MOVE house?", "money"}));
    QCOMPARE(questions(QStringLiteral("move")),
             QStringList({"love and work", "Shall I MOVE house?"}));
    QCOMPARE(questions(QStringLiteral("0%")), QStringList({"100% sure?"}));
    QCOMPARE(questions(QStringLiteral("_")), QStringList());
    for (const JournalSummary &summary : journal.list())
        QCOMPARE(summary.id, ids.value(summary.question));
    QCOMPARE(journal.list().first().spreadType, 2);
    QCOMPARE(journal.list().first().laidAt, base.addSecs(1800));
}

void TestJournal::noteAndDelete()
{
    const QString file = m_dir.filePath(QStringLiteral("note.sqlite"));
    Journal journal(file);
    const auto first =
        journal
            .save(entryFromState(drawnState(DeckMode::FullDeck78, 11, 1), QStringLiteral("one"),
                                 QDateTime::currentDateTime()))
            .id;
    const auto second =
        journal
            .save(entryFromState(drawnState(DeckMode::FullDeck78, 3, 2), QStringLiteral("two"),
                                 QDateTime::currentDateTime()))
            .id;
    QVERIFY(first && second);
    QCOMPARE(journal.setNote(*journal.load(*first), QStringLiteral("the tower again")).how,
             KeptNote::How::Written);
    QCOMPARE(journal.load(*first)->note, QStringLiteral("the tower again"));
    QCOMPARE(journal.load(*second)->note, QString());
    // A second summary takes the place of the first; the note stays.
    QVERIFY(journal.setSummary({0, *first}, QStringLiteral("Cups lead this reading.")));
    QVERIFY(journal.setSummary({0, *first}, QStringLiteral("Swords lead this reading.")));
    QCOMPARE(journal.load(*first)->summary, QStringLiteral("Swords lead this reading."));
    QCOMPARE(journal.load(*first)->note, QStringLiteral("the tower again"));
    QCOMPARE(journal.load(*second)->summary, QString());

    QVERIFY(journal.remove(*first));
    QVERIFY(!journal.load(*first));
    QVERIFY(!journal.remove(*first));
    QVERIFY(!journal.setSummary({0, *first}, QStringLiteral("gone")));
    QCOMPARE(journal.count(), 1);
    QCOMPARE(journal.load(*second)->question, QStringLiteral("two"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QSqlQuery orphans(db);
    QVERIFY(orphans.exec(
        QStringLiteral("SELECT count(*) FROM cards WHERE reading_id = %1").arg(*first)));
    QVERIFY(orphans.next());
    QCOMPARE(orphans.value(0).toInt(), 0);
    orphans.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
}

void TestJournal::migratesOlderSchema()
{
    const QString file = m_dir.filePath(QStringLiteral("version1.sqlite"));
    const ReadingState drawn = drawnState(DeckMode::MajorArcana22, 1, 5);
    {
        // What the first version of the journal wrote.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "CREATE TABLE readings (id INTEGER PRIMARY KEY, laid_at TEXT NOT NULL, question TEXT "
            "NOT NULL, deck INTEGER NOT NULL, spread INTEGER NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral(
            "CREATE TABLE cards (reading_id INTEGER NOT NULL REFERENCES readings(id) ON DELETE "
            "CASCADE, position INTEGER NOT NULL, drawn INTEGER NOT NULL, card INTEGER NOT NULL, "
            "orientation REAL NOT NULL, house REAL, PRIMARY KEY (reading_id, position))")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO readings VALUES (41, "
                                      "'2025-12-24T20:15:00.000Z', 'Old question', 22, 1)")));
        for (int i = 0; i < 13; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO cards VALUES (41, %1, %2, %3, %4, %5)")
                               .arg(i + 1)
                               .arg(drawn.record.drawnCards[i])
                               .arg(drawn.record.slotCard[i])
                               .arg(int(drawn.record.slotOrientation[i]))
                               .arg(i < 12 ? QString::number(drawn.record.slotHouse[i])
                                           : QStringLiteral("NULL"))));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    Journal journal(file);
    QVERIFY2(journal.isOpen(), qPrintable(journal.problem()));
    const auto old = journal.load(41);
    QVERIFY(old);
    QCOMPARE(old->question, QStringLiteral("Old question"));
    QCOMPARE(old->laidAt, QDateTime(QDate(2025, 12, 24), QTime(20, 15), Qt::UTC));
    QCOMPARE(old->note, QString());
    QCOMPARE(old->summary, QString());
    QCOMPARE(old->record, drawn.record);
    QCOMPARE(journal.setNote(*old, QStringLiteral("kept")).how, KeptNote::How::Written);
    QVERIFY(journal.setSummary({0, 41}, QStringLiteral("summed up")));
    const auto added =
        journal.save(entryFromState(drawn, QStringLiteral("new"), QDateTime::currentDateTime())).id;
    QVERIFY(added);
    QCOMPARE(journal.list().size(), 2);

    {
        OtherProgram peek(file, QStringLiteral("peek"));
        QCOMPARE(peek.value(QStringLiteral("PRAGMA application_id")).toInt(),
                 Journal::kApplicationId);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(),
                 Journal::kSchemaVersion);
    }

    // Reopening finds the current version and changes nothing more.
    const QByteArray migrated = fileBytes(file);
    Journal again(file);
    QVERIFY(again.isOpen());
    QCOMPARE(again.load(41)->note, QStringLiteral("kept"));
    QCOMPARE(again.load(41)->summary, QStringLiteral("summed up"));
    QCOMPARE(fileBytes(file), migrated);
}

void TestJournal::unmarkedJournalIsRecognised()
{
    const QString file = m_dir.filePath(QStringLiteral("unmarked.sqlite"));
    fillJournal(file, 3);
    {
        // As the journal was written before it carried its mark, with the log of old.
        OtherProgram before(file);
        QVERIFY(before.exec(QStringLiteral("PRAGMA application_id = 0")));
        QVERIFY(before.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
    }
    Journal journal(file);
    QCOMPARE(journal.access(), Journal::Access::Writable);
    QCOMPARE(journal.count(), 3);
    QVERIFY(journal
                .save(entryFromState(drawnState(DeckMode::MajorArcana22, 2, 9),
                                     QStringLiteral("after"), QDateTime::currentDateTime()))
                .id);
    OtherProgram after(file);
    QCOMPARE(after.value(QStringLiteral("PRAGMA application_id")).toInt(), Journal::kApplicationId);
    QCOMPARE(after.value(QStringLiteral("SELECT count(*) FROM readings")).toInt(), 4);
}

void TestJournal::searchIgnoresCaseInEveryAlphabet_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("German") << QStringLiteral("ärger") << QStringList{"Ärger im Büro?"};
    QTest::newRow("German, upper") << QStringLiteral("BÜRO") << QStringList{"Ärger im Büro?"};
    QTest::newRow("Greek") << QStringLiteral("σοφία") << QStringList{"ΣΟΦΊΑ ΚΑΙ ΤΎΧΗ"};
    QTest::newRow("Cyrillic") << QStringLiteral("ЛЮБОВЬ") << QStringList{"любовь и работа"};
    QTest::newRow("French, in a note") << QStringLiteral("ÉTÉ") << QStringList{"travel"};
    QTest::newRow("no match") << QStringLiteral("äa") << QStringList{};
}

void TestJournal::searchIgnoresCaseInEveryAlphabet()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    Journal journal(
        m_dir.filePath(QStringLiteral("unicode-%1.sqlite").arg(QTest::currentDataTag())));
    const QStringList questions{"Ärger im Büro?", "ΣΟΦΊΑ ΚΑΙ ΤΎΧΗ", "любовь и работа", "travel"};
    for (int k = 0; k < questions.size(); ++k) {
        JournalEntry entry = entryFromState(drawnState(DeckMode::MajorArcana22, 2, k), questions[k],
                                            QDateTime(QDate(2026, 1, 1), QTime(9, k)));
        if (questions[k] == u"travel")
            entry.note = QStringLiteral("Un été à Lyon");
        QVERIFY(journal.save(entry).id);
    }
    QStringList listed;
    for (const JournalSummary &summary : journal.list(search))
        listed << summary.question;
    QCOMPARE(listed, found);
}

void TestJournal::damagedFileIsKept_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<Journal::Trouble>("trouble");
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("garbage") << garbage << Journal::Trouble::Foreign;
    QTest::newRow("text") << QByteArray("my tarot notes\n") << Journal::Trouble::Foreign;
    // A good journal with its pages overwritten after the header.
    QTest::newRow("damaged pages") << QByteArray("overwrite") << Journal::Trouble::Damaged;
    QTest::newRow("newer version") << QByteArray("newer") << Journal::Trouble::Newer;
    // Other programs' databases: one that keeps readings of its own, an address book, and one
    // with the journal's very tables under another program's mark.
    QTest::newRow("foreign readings")
        << QByteArray("CREATE TABLE readings (id INTEGER PRIMARY KEY, meter TEXT, value REAL);"
                      "INSERT INTO readings VALUES (1, 'gas', 1234.5)")
        << Journal::Trouble::Foreign;
    QTest::newRow("address book") << QByteArray("CREATE TABLE contacts (name TEXT, phone TEXT);"
                                                "INSERT INTO contacts VALUES ('Ana', '555-0100')")
                                  << Journal::Trouble::Foreign;
    QTest::newRow("readings with other columns")
        << QByteArray("CREATE TABLE readings (id INTEGER PRIMARY KEY, laid_at TEXT, question "
                      "TEXT, deck INTEGER, spread INTEGER, note TEXT, mood TEXT);"
                      "CREATE TABLE cards (reading_id, position, drawn, card, orientation, "
                      "house);PRAGMA user_version = 2")
        << Journal::Trouble::Foreign;
    QTest::newRow("another program's mark") << QByteArray("mark") << Journal::Trouble::Foreign;
}

void TestJournal::damagedFileIsKept()
{
    QFETCH(QByteArray, damage);
    QFETCH(Journal::Trouble, trouble);
    const QString file =
        m_dir.filePath(QStringLiteral("refused-%1.sqlite").arg(QTest::currentDataTag()));
    if (damage == "overwrite" || damage == "newer" || damage == "mark") {
        fillJournal(file, damage == "mark" ? 2 : 40);
        if (damage == "newer" || damage == "mark") {
            OtherProgram other(file, QStringLiteral("newer"));
            QVERIFY(other.exec(damage == "newer" ? QStringLiteral("PRAGMA user_version = 9")
                                                 : QStringLiteral("PRAGMA application_id = 7")));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8192);
            f.seek(100);
            f.write(QByteArray(int(f.size()) - 100, '\xA5'));
        }
    } else if (damage.startsWith("CREATE")) {
        OtherProgram other(file, QStringLiteral("foreign"));
        for (const QByteArray &statement : damage.split(';'))
            QVERIFY(other.exec(QString::fromUtf8(statement)));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damage);
    }
    const QByteArray before = fileBytes(file);
    const QStringList beside = companions(file);

    {
        Journal journal(file);
        QCOMPARE(journal.access(), Journal::Access::Closed);
        QVERIFY(!journal.isOpen());
        QCOMPARE(journal.trouble(), trouble);
        QVERIFY(!journal.problem().isEmpty());
        // A healthy database is never called damaged; what is no database at all may be.
        const bool database = before.startsWith("SQLite format 3");
        QCOMPARE(journal.problem().contains(QStringLiteral("damaged")),
                 trouble == Journal::Trouble::Damaged || !database);
        QSignalSpy cannot(&journal, &Journal::cannotWrite);
        QVERIFY(!journal
                     .save(entryFromState(drawnState(DeckMode::MajorArcana22, 2, 1),
                                          QStringLiteral("lost"), QDateTime::currentDateTime()))
                     .id);
        QCOMPARE(cannot.count(), 1);
        QVERIFY(journal.list().isEmpty());
    }
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(companions(file), beside);
}

void TestJournal::readOnlyAndLockedAreNotDamaged_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("read-only file") << QStringLiteral("file");
    QTest::newRow("read-only folder") << QStringLiteral("folder");
    QTest::newRow("locked while opened") << QStringLiteral("locked");
}

void TestJournal::readOnlyAndLockedAreNotDamaged()
{
    QFETCH(QString, obstacle);
    const QString folder = m_dir.filePath(QStringLiteral("open-") + obstacle);
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("journal.sqlite"));
    fillJournal(file, 3);
    std::optional<OtherProgram> other;
    if (obstacle == u"locked") {
        // A journal from before the mark, in the log mode of old, which another program holds
        // while this one opens it: it cannot even be read.
        {
            OtherProgram old(file, QStringLiteral("old"));
            QVERIFY(old.exec(QStringLiteral("PRAGMA application_id = 0")));
            QVERIFY(old.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
        }
        other.emplace(file);
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    const QByteArray before = fileBytes(file);
    const QStringList beside = companions(file);

    FileModesHold modes;
    if (!modes.holds())
        QSKIP("root's rights cannot be set aside here, so nothing is read-only");
    const auto writableAgain = qScopeGuard([&] {
        setWritable(folder, true);
        setWritable(file, true);
    });
    if (obstacle == u"file")
        setWritable(file, false);
    if (obstacle == u"folder")
        setWritable(folder, false);
    ManualTimers timers;
    {
        Journal journal(file, timers.factory());
        QVERIFY(journal.trouble() != Journal::Trouble::Damaged);
        QVERIFY(!journal.problem().contains(QStringLiteral("damaged")));
        if (obstacle == u"locked") {
            QCOMPARE(journal.access(), Journal::Access::Waiting);
            QCOMPARE(journal.trouble(), Journal::Trouble::Locked);
            QCOMPARE(fileBytes(file), before);
            QCOMPARE(timers.waiting().size(), std::size_t(1));
            // Tried again less and less often, even with nothing to write.
            for (int attempt = 0; attempt < 3; ++attempt) {
                const auto delay = timers.waiting().front()->delay();
                timers.fire();
                QCOMPARE(journal.access(), Journal::Access::Waiting);
                QCOMPARE(timers.waiting().size(), std::size_t(1));
                QVERIFY(timers.waiting().front()->delay() > delay);
            }
            QVERIFY(other->exec(QStringLiteral("COMMIT")));
            QSignalSpy changed(&journal, &Journal::readingsChanged);
            timers.fire();
            QCOMPARE(journal.access(), Journal::Access::Writable);
            QCOMPARE(changed.count(), 1);
            QVERIFY(timers.waiting().empty());
        } else {
            QCOMPARE(journal.access(), Journal::Access::ReadOnly);
            QCOMPARE(journal.trouble(), Journal::Trouble::ReadOnly);
            QVERIFY(journal.isOpen());
        }
        QStringList questions;
        for (const JournalSummary &summary : journal.list())
            questions << summary.question;
        QCOMPARE(questions, QStringList({"reading 2", "reading 1", "reading 0"}));
        QCOMPARE(journal.load(journal.list().first().id)->record,
                 drawnState(DeckMode::FullDeck78, 3, 2).record);
    }
    if (obstacle != u"locked") {
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(companions(file), beside);
    }
}

void TestJournal::failedWritesAreReportedAndRetried_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QList<Journal::Trouble>>("troubles");
    QTest::newRow("held by another program")
        << QStringLiteral("locked") << QList<Journal::Trouble>{Journal::Trouble::Locked};
    QTest::newRow("read-only folder")
        << QStringLiteral("read-only") << QList<Journal::Trouble>{Journal::Trouble::ReadOnly};
    // A file that may not grow fails its writes as a full disk does; SQLite tells the two
    // apart only by what the disk says.
    QTest::newRow("full") << QStringLiteral("full")
                          << QList<Journal::Trouble>{Journal::Trouble::DiskFull,
                                                     Journal::Trouble::Failed};
}

void TestJournal::failedWritesAreReportedAndRetried()
{
    QFETCH(QString, obstacle);
    QFETCH(QList<Journal::Trouble>, troubles);
    const QString folder = m_dir.filePath(QStringLiteral("write-") + obstacle);
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("journal.sqlite"));
    fillJournal(file, 1);

    std::optional<FileModesHold> modes;
    const auto writableAgain = qScopeGuard([&] { setWritable(folder, true); });
    if (obstacle == u"read-only") {
        modes.emplace();
        if (!modes->holds())
            QSKIP("root's rights cannot be set aside here, so nothing is read-only");
        setWritable(folder, false);
    }
    ManualTimers timers;
    Journal journal(file, timers.factory());
    QVERIFY(journal.isOpen());
    const JournalEntry shown = *journal.load(journal.list().first().id);

    std::optional<OtherProgram> other;
    std::optional<FileSizeLimit> full;
    if (obstacle == u"locked") {
        other.emplace(file);
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (obstacle == u"full") {
        // No file may grow past 4 KiB: the journal's writes fail as on a full disk.
        full.emplace(4096);
        QVERIFY(full->holds());
    }
    QSignalSpy cannot(&journal, &Journal::cannotWrite);
    QSignalSpy again(&journal, &Journal::writingAgain);
    QSignalSpy written(&journal, &Journal::readingWritten);

    const JournalEntry laid =
        entryFromState(drawnState(DeckMode::MajorArcana22, 6, 77), QStringLiteral("laid now"),
                       QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    const Journal::Saved saved = journal.save(laid);
    const QString typed = QStringLiteral("typed while the file could not take it");
    const KeptNote note = journal.setNote(shown, typed);
    QVERIFY(!saved.id);
    QCOMPARE(note.how, KeptNote::How::Waiting);
    // Mireva's summary of the waiting reading goes with it.
    QVERIFY(journal.setSummary(saved, QStringLiteral("summed up while waiting")));
    QCOMPARE(cannot.count(), 1);
    QVERIFY(troubles.contains(journal.writeTrouble()));
    QCOMPARE(cannot.first().first().toString(), journal.writeProblem());
    QCOMPARE(journal.waitingReadings(), 1);
    QCOMPARE(journal.waitingNotes(), 1);
    // What waits is shown as it was typed.
    QCOMPARE(journal.load(shown.id)->note, typed);
    QCOMPARE(timers.waiting().size(), std::size_t(1));

    // Still in the way: the retry keeps everything, tells nothing new, and waits longer.
    const auto firstDelay = timers.waiting().front()->delay();
    timers.fire();
    QCOMPARE(journal.waitingReadings(), 1);
    QCOMPARE(cannot.count(), 1);
    QCOMPARE(timers.waiting().size(), std::size_t(1));
    QVERIFY(timers.waiting().front()->delay() > firstDelay);

    if (obstacle == u"locked")
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
    else if (obstacle == u"full")
        full->lift();
    else
        setWritable(folder, true);
    timers.fire();
    QCOMPARE(journal.waitingReadings(), 0);
    QCOMPARE(journal.waitingNotes(), 0);
    QVERIFY(journal.writeProblem().isEmpty());
    QCOMPARE(again.count(), 1);
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.first().first().toULongLong(), saved.ticket);
    QVERIFY(timers.waiting().empty());
    QCOMPARE(journal.access(), Journal::Access::Writable);

    other.reset();
    Journal reopened(file);
    QCOMPARE(reopened.count(), 2);
    QCOMPARE(reopened.load(shown.id)->note, typed);
    const auto kept = reopened.load(written.first().at(1).toLongLong());
    QVERIFY(kept);
    QCOMPARE(kept->question, laid.question);
    QCOMPARE(kept->record, laid.record);
    QCOMPARE(kept->summary, QStringLiteral("summed up while waiting"));
}

void TestJournal::noteChangedElsewhereIsKept_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<KeptNote::How>("how");
    QTest::addColumn<QString>("kept");
    QTest::newRow("unchanged") << QString() << KeptNote::How::Written << "mine";
    QTest::newRow("changed") << QStringLiteral("theirs") << KeptNote::How::Merged
                             << "theirs\n\nmine";
    QTest::newRow("cleared") << QStringLiteral("clear") << KeptNote::How::Merged << "mine";
    QTest::newRow("deleted") << QStringLiteral("delete") << KeptNote::How::Restored << "mine";
}

void TestJournal::noteChangedElsewhereIsKept()
{
    QFETCH(QString, elsewhere);
    QFETCH(KeptNote::How, how);
    QFETCH(QString, kept);
    const QString file =
        m_dir.filePath(QStringLiteral("two-%1.sqlite").arg(QTest::currentDataTag()));
    Journal mine(file);
    Journal theirs(file);
    JournalEntry entry = entryFromState(drawnState(DeckMode::FullDeck78, 2, 5),
                                        QStringLiteral("shared"), QDateTime::currentDateTime());
    entry.note = QStringLiteral("first");
    const qint64 id = *mine.save(entry).id;
    const JournalEntry shown = *mine.load(id);
    QVERIFY(!mine.changedElsewhere());

    if (elsewhere == u"delete")
        QVERIFY(theirs.remove(id));
    else if (!elsewhere.isEmpty())
        QCOMPARE(
            theirs.setNote(*theirs.load(id), elsewhere == u"clear" ? QString() : elsewhere).how,
            KeptNote::How::Written);
    QCOMPARE(mine.changedElsewhere(), !elsewhere.isEmpty());

    const KeptNote result = mine.setNote(shown, QStringLiteral("mine"));
    QCOMPARE(result.how, how);
    QCOMPARE(result.note, kept);
    const auto stored = theirs.load(result.id);
    QVERIFY(stored);
    QCOMPARE(stored->note, kept);
    QCOMPARE(stored->record, entry.record);
    QCOMPARE(stored->question, entry.question);
    QCOMPARE(theirs.count(), 1);
}

void TestJournal::killDuringSaveKeepsEarlierReadings()
{
    const QString file = m_dir.filePath(QStringLiteral("killed.sqlite"));
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--write-until-killed"), file});
    QVERIFY(writer.waitForStarted());
    QHash<qint64, int> committed;
    while (committed.size() < 60) {
        if (!writer.canReadLine())
            QVERIFY2(writer.waitForReadyRead(20000), "the writer stopped writing");
        while (writer.canReadLine()) {
            const QList<QByteArray> fields = writer.readLine().trimmed().split(' ');
            QCOMPARE(fields.size(), 2);
            committed[fields[0].toLongLong()] = fields[1].toInt();
        }
    }
    writer.kill(); // SIGKILL, in the middle of whatever write comes next
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    while (writer.canReadLine()) {
        const QList<QByteArray> fields = writer.readLine().trimmed().split(' ');
        if (fields.size() == 2)
            committed[fields[0].toLongLong()] = fields[1].toInt();
    }

    Journal journal(file);
    QVERIFY2(journal.isOpen(), qPrintable(journal.problem()));
    QVERIFY(journal.count() >= committed.size());
    for (auto it = committed.cbegin(); it != committed.cend(); ++it) {
        const auto entry = journal.load(it.key());
        QVERIFY(entry);
        QCOMPARE(entry->question, QStringLiteral("reading %1").arg(it.value()));
        QCOMPARE(entry->record,
                 drawnState(DeckMode::FullDeck78, 1 + it.value() % 11, it.value()).record);
    }
    // Every reading in the file is whole: thirteen cards each.
    for (const JournalSummary &summary : journal.list())
        QVERIFY(journal.load(summary.id)->record.slotCard[12] != 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
