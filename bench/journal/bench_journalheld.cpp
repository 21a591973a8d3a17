// How long the interface waits on the reading journal while another program holds its file
// (BEGIN EXCLUSIVE in a process of its own): laying readings, typing a note and leaving it,
// reading the list again and retrying, each as the windows do it, first with the file free,
// then held, then the catch-up once it is free again. Prints the longest and median time of
// each call and the longest time the event loop went without a turn (the longest frame).
//
//   QT_QPA_PLATFORM=offscreen bench_journalheld [--readings 2000] [--steps 60] [--folder DIR]

#include "core/journal.h"
#include "ui/journal/journalwindow.h"

#include "median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace sorel;

namespace {

// The other program: holds the file until its input is closed.
int holdFile(const char *file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(file));
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return 2;
    std::puts("held");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return 0;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

JournalEntry reading(int k)
{
    JournalEntry entry;
    entry.laidAt = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(qint64(k) * 3607);
    entry.question = QStringLiteral("Question number %1 about the year ahead?").arg(k);
    entry.deckMode = k % 2 ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
    entry.spreadType = 1 + k % 11;
    for (int i = 0; i < 13; ++i) {
        entry.record.drawnCards[i] = entry.record.slotCard[i] = 1 + (k + i * 5) % 22;
        entry.record.slotOrientation[i] =
            (k + i) % 2 ? Orientation::Reversed : Orientation::Upright;
        if (i < 12)
            entry.record.slotHouse[i] = 1 + (k + i) % 12;
    }
    return entry;
}

// The calls of one phase, in ms: into the journal alone, and the window reading its list again.
struct Phase {
    std::vector<double> save;    // a reading handed over (as the table does)
    std::vector<double> note;    // a key typed into the note and the note kept
    std::vector<double> retry;   // a retry (as the journal's timer does)
    std::vector<double> refresh; // the window reading the list again
    double longestGap = 0;       // the longest time between two turns of the event loop
};

// Runs `steps` steps 15 ms apart from the event loop: lay a reading (saved, list read
// again), type into the note and leave it (kept), retry and read the list again (the window
// coming to the front), in turn.
Phase runSteps(Journal &journal, JournalWindow &window, int steps, int &laid)
{
    Phase phase;
    auto *note = window.findChild<QPlainTextEdit *>(QStringLiteral("JournalNote"));
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        phase.longestGap = std::max(phase.longestGap, msSince(sinceTurn));
        sinceTurn.restart();
    });
    int step = 0;
    QTimer stepper;
    stepper.setInterval(15);
    QEventLoop loop;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        QElapsedTimer call;
        call.start();
        switch (step % 3) {
        case 0:
            journal.save(reading(laid++));
            phase.save.push_back(msSince(call));
            break;
        case 1:
            note->insertPlainText(QStringLiteral("a"));
            window.keepNote();
            phase.note.push_back(msSince(call));
            break;
        default:
            journal.retry();
            phase.retry.push_back(msSince(call));
            break;
        }
        if (step % 3 != 1) {
            call.restart();
            window.refresh();
            phase.refresh.push_back(msSince(call));
        }
        if (++step == steps)
            loop.quit();
    });
    turns.start();
    stepper.start();
    loop.exec();
    return phase;
}

void report(QTextStream &out, const char *name, const Phase &phase)
{
    const auto line = [&](const char *call, const std::vector<double> &ms) {
        out << "= " << name << ' ' << call << "_ms median " << median(ms) << " longest "
            << *std::max_element(ms.begin(), ms.end()) << '\n';
    };
    line("save", phase.save);
    line("note", phase.note);
    line("retry", phase.retry);
    line("list_again", phase.refresh);
    out << "= " << name << " longest_frame_ms " << phase.longestGap
        << "   (target: no frame longer than 50)\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        return holdFile(argv[2]);
    }
    QApplication app(argc, argv);
    int readings = 2000;
    int steps = 60;
    QString folder = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--readings")
            readings = args[i + 1].toInt();
        else if (args[i] == u"--steps")
            steps = args[i + 1].toInt();
        else if (args[i] == u"--folder")
            folder = args[i + 1];
    }
    QTextStream out(stdout);
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("bench-journalheld-XXXXXX")));
    const QString file = dir.filePath(QStringLiteral("journal.sqlite"));
    int laid = 0;
    {
        Journal fill(file);
        for (; laid < readings; ++laid)
            fill.save(reading(laid));
    }

    Journal journal(file);
    JournalWindow window(journal, true, {});
    window.show();
    window.selectReading(journal.list().first().id);
    QCoreApplication::processEvents();

    runSteps(journal, window, 6, laid); // the window painted, the caches warm
    const Phase free = runSteps(journal, window, steps, laid);

    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), file});
    if (!holder.waitForReadyRead(10000) || !holder.readLine().startsWith("held")) {
        out << "the other program could not hold " << file << '\n';
        return 1;
    }
    const int before = journal.count();
    const Phase held = runSteps(journal, window, steps, laid);
    const int waiting = journal.waitingReadings();
    const bool told = !journal.writeProblem().isEmpty();

    holder.closeWriteChannel();
    holder.waitForFinished();
    QElapsedTimer catchUp;
    catchUp.start();
    journal.retry();
    window.refresh();
    const double catchUpMs = msSince(catchUp);

    // A journal from before its mark, in the log mode of old, held while it is opened: it
    // cannot even be read then.
    const QString older = dir.filePath(QStringLiteral("older.sqlite"));
    QFile::copy(file, older);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "older");
        db.setDatabaseName(older);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA application_id = 0"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    QProcess olderHolder;
    olderHolder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), older});
    if (!olderHolder.waitForReadyRead(10000))
        return 1;
    QElapsedTimer opening;
    opening.start();
    const Journal heldAtOpen(older);
    const double openMs = msSince(opening);
    const bool waits = heldAtOpen.access() == Journal::Access::Waiting;
    olderHolder.closeWriteChannel();
    olderHolder.waitForFinished();

    out << "= journal_held readings_in_file " << readings << '\n';
    report(out, "journal_free", free);
    report(out, "journal_held", held);
    out << "= journal_held waiting_while_held " << waiting << " (told: " << (told ? "yes" : "no")
        << ")\n";
    out << "= journal_held open_held_ms " << openMs
        << " (waits for the file: " << (waits ? "yes" : "no") << ")\n";
    out << "= journal_held catch_up_ms " << catchUpMs << " (then waiting "
        << journal.waitingReadings() + journal.waitingNotes() << ", written "
        << journal.count() - before << ")\n";
    return journal.waitingReadings() + journal.waitingNotes() == 0 ? 0 : 1;
}
