// How long the reading journal takes to come up with many readings kept: opening the file
// (with its integrity check), reading the list, and the window built and painted with the
// list shown. Also a search over all questions and notes, and the patterns of all readings:
// their figures read from the journal, and the patterns window built and painted with its
// charts shown. Prints medians of several runs.
//
//   QT_QPA_PLATFORM=offscreen bench_journal [--readings 10000] [--runs 7] [--folder DIR]
//                                           [--keep FILE]
//
// The readings are drawn as the program draws them, one hour apart from January 2020; --keep
// copies the filled journal to FILE, for a look at it in the program.
// Every save waits for the disk, as it must for a reading to survive a crash; filling ten
// thousand that way takes minutes on a disk, so the file is made in /dev/shm when there is one
// (the program's own file is read from the page cache just the same once it has been opened).

#include "core/content.h"
#include "core/journal.h"
#include "core/journalpatterns.h"
#include "core/reading.h"
#include "ui/journal/journalwindow.h"
#include "ui/journal/patternswindow.h"

#include "median.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace sorel;

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The time of day each reading of the fill is drawn at.
class StepClock : public Clock {
  public:
    double secondsSinceMidnight() const override { return seconds; }
    double seconds = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int readings = 10000;
    int runs = 7;
    QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--readings")
            readings = args[i + 1].toInt();
        else if (args[i] == u"--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == u"--folder")
            folder = args[i + 1];
        else if (args[i] == u"--keep")
            keep = args[i + 1];
    }
    QTextStream out(stdout);

    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("bench-journal-XXXXXX")));
    const QString file = dir.filePath(QStringLiteral("journal.sqlite"));
    QElapsedTimer fill;
    fill.start();
    {
        Journal journal(file);
        if (!journal.isOpen()) {
            out << "cannot open " << file << ": " << journal.problem() << '\n';
            return 1;
        }
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        MixingRandom random(2026);
        StepClock clock;
        ReadingRecord record;
        for (int k = 0; k < readings; ++k) {
            JournalEntry entry;
            entry.laidAt = start.addSecs(qint64(k) * 3607);
            entry.question = QStringLiteral("Question number %1 about love, work and the year "
                                            "ahead?")
                                 .arg(k);
            entry.note = k % 3 == 0 ? QStringLiteral("a note on reading %1").arg(k) : QString();
            // The deck changes now and then, the spread with every reading.
            entry.deckMode = k / 40 % 3 ? DeckMode::FullDeck78 : DeckMode::MajorArcana22;
            entry.spreadType = 1 + k % 11;
            // Drawn as the program draws, one reading after another from one record.
            clock.seconds = double(k % 86400) + 0.25;
            reading::shuffle(record, entry.deckMode, random, clock);
            entry.record = record;
            journal.save(entry);
        }
    }
    out << "filled " << readings << " readings in " << qRound(msSince(fill)) << " ms\n";
    if (!keep.isEmpty() && !QFile::copy(file, keep)) {
        out << "cannot keep the journal as " << keep << '\n';
        return 1;
    }

    std::vector<double> open, list, window, search, patterns, patternsShown;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        Journal journal(file);
        open.push_back(msSince(timer));
        timer.restart();
        const auto all = journal.list();
        list.push_back(msSince(timer));
        if (all.size() != readings) {
            out << "listed " << all.size() << " readings, expected " << readings << '\n';
            return 1;
        }

        // From a fresh journal to the window on screen with its list painted.
        timer.restart();
        Journal shown(file);
        JournalWindow journalWindow(shown, true, {});
        journalWindow.show();
        journalWindow.list()->viewport()->repaint();
        QCoreApplication::processEvents();
        window.push_back(msSince(timer));
        if (journalWindow.list()->model()->rowCount() != readings)
            return 1;

        timer.restart();
        const auto found = journal.list(QStringLiteral("note on reading 99"));
        search.push_back(msSince(timer));
        if (found.isEmpty())
            return 1;

        timer.restart();
        const JournalPatterns figures = journalPatterns(journal, Content::builtIn());
        patterns.push_back(msSince(timer));
        if (figures.readings != readings)
            return 1;

        // From the journal window's button to the patterns window on screen, its charts painted.
        timer.restart();
        PatternsWindow *patternsWindow = journalWindow.openPatterns();
        for (QChartView *chart : patternsWindow->charts())
            chart->viewport()->repaint();
        QCoreApplication::processEvents();
        patternsShown.push_back(msSince(timer));
        if (patternsWindow->patterns().readings != readings)
            return 1;
        delete patternsWindow;
    }
    out << "= journal readings " << readings << '\n';
    out << "= journal open_ms " << median(open) << '\n';
    out << "= journal list_ms " << median(list) << '\n';
    out << "= journal window_shown_ms " << median(window) << "   (target: well under 1000)\n";
    out << "= journal search_ms " << median(search) << '\n';
    out << "= journal patterns_ms " << median(patterns) << '\n';
    out << "= journal patterns_shown_ms " << median(patternsShown)
        << "   (target: well under 1000)\n";
    return 0;
}
