#include "core/content.h"
#include "core/journal.h"
#include "core/reading.h"
#include "fakerandom.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace sorel;
using sorel::testing::FixedClock;

Q_DECLARE_METATYPE(sorel::DeckMode)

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
        const auto id = journal.save(entry);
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
    // A damaged or foreign file closes the journal and stays byte for byte as it was.
    void damagedFileIsKept_data();
    void damagedFileIsKept();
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
        const auto saved = journal.save(entry);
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
        ids[entry.question] = journal.save(entry).value_or(-1);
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
        journal.save(entryFromState(drawnState(DeckMode::FullDeck78, 11, 1), QStringLiteral("one"),
                                    QDateTime::currentDateTime()));
    const auto second =
        journal.save(entryFromState(drawnState(DeckMode::FullDeck78, 3, 2), QStringLiteral("two"),
                                    QDateTime::currentDateTime()));
    QVERIFY(first && second);
    QVERIFY(journal.setNote(*first, QStringLiteral("the tower again")));
    QCOMPARE(journal.load(*first)->note, QStringLiteral("the tower again"));
    QCOMPARE(journal.load(*second)->note, QString());
    // A second summary takes the place of the first; the note stays.
    QVERIFY(journal.setSummary(*first, QStringLiteral("Cups lead this reading.")));
    QVERIFY(journal.setSummary(*first, QStringLiteral("Swords lead this reading.")));
    QCOMPARE(journal.load(*first)->summary, QStringLiteral("Swords lead this reading."));
    QCOMPARE(journal.load(*first)->note, QStringLiteral("the tower again"));
    QCOMPARE(journal.load(*second)->summary, QString());

    QVERIFY(journal.remove(*first));
    QVERIFY(!journal.load(*first));
    QVERIFY(!journal.remove(*first));
    QVERIFY(!journal.setSummary(*first, QStringLiteral("gone")));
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
    QVERIFY(journal.setNote(41, QStringLiteral("kept")));
    QVERIFY(journal.setSummary(41, QStringLiteral("summed up")));
    const auto added =
        journal.save(entryFromState(drawn, QStringLiteral("new"), QDateTime::currentDateTime()));
    QVERIFY(added);
    QCOMPARE(journal.list().size(), 2);

    // Reopening finds the current version and changes nothing more.
    const QByteArray migrated = fileBytes(file);
    Journal again(file);
    QVERIFY(again.isOpen());
    QCOMPARE(again.load(41)->note, QStringLiteral("kept"));
    QCOMPARE(again.load(41)->summary, QStringLiteral("summed up"));
    QCOMPARE(fileBytes(file), migrated);
}

void TestJournal::damagedFileIsKept_data()
{
    QTest::addColumn<QByteArray>("damage");
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("garbage") << garbage;
    QTest::newRow("text") << QByteArray("my tarot notes\n");
    // A good journal with its pages overwritten after the header.
    QTest::newRow("damaged pages") << QByteArray("overwrite");
    QTest::newRow("newer version") << QByteArray("newer");
}

void TestJournal::damagedFileIsKept()
{
    QFETCH(QByteArray, damage);
    const QString file =
        m_dir.filePath(QStringLiteral("damaged-%1.sqlite").arg(QTest::currentDataTag()));
    if (damage == "overwrite" || damage == "newer") {
        {
            Journal journal(file);
            for (int k = 0; k < 40; ++k)
                journal.save(entryFromState(drawnState(DeckMode::FullDeck78, 2, k),
                                            QString(300, QLatin1Char('q')),
                                            QDateTime::currentDateTime()));
        }
        if (damage == "newer") {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 9"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8192);
            f.seek(100);
            f.write(QByteArray(int(f.size()) - 100, '\xA5'));
        }
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damage);
    }
    const QByteArray before = fileBytes(file);

    Journal journal(file);
    QVERIFY(!journal.isOpen());
    QVERIFY(!journal.problem().isEmpty());
    QVERIFY(!journal.save(entryFromState(drawnState(DeckMode::MajorArcana22, 2, 1),
                                         QStringLiteral("lost"), QDateTime::currentDateTime())));
    QVERIFY(journal.list().isEmpty());
    QCOMPARE(fileBytes(file), before);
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
