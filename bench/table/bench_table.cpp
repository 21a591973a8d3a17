// Laying a spread and turning its cards, in either layout, with the deck's real pictures: how
// long the window takes from the click to the painted result. Offscreen, no sound; the character
// is a stand-in that only records. Prints the medians and "= key value" lines for run-all.sh.
//
//   QT_QPA_PLATFORM=offscreen bench_table [--rounds N] [--small]

#include "fakeagent.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"

#include "median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace sorel;

namespace {

// Runs `step` and paints what it changed, in milliseconds.
template <class Step> double timed(QWidget *window, Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    window->repaint();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int rounds = 30;
    bool large = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--small"))
            large = false;
    }
    // The pictures are found in the current folder, as the program finds them.
    QDir::setCurrent(QStringLiteral(SOREL_RUNTIME_DIR));

    testing::RecordingAgentServer agents;
    Shell shell{agents, {}, {.splashIntervalMs = 60000, .endProgram = [] {}}};
    auto window =
        std::make_unique<MainWindow>(shell, large ? DisplayMode::Large : DisplayMode::Small);
    window->load();
    window->show();
    if (large)
        window->resize(1024, 740);
    QCoreApplication::processEvents();

    auto *shuffle = window->findChild<QPushButton *>(QStringLiteral("Command19"));
    auto *end = window->findChild<QPushButton *>(QStringLiteral("Command20"));
    if (!shuffle || !end) {
        std::fprintf(stderr, "bench_table: the shuffle or end button is missing\n");
        return 1;
    }

    std::vector<double> lays;
    std::vector<double> turns;
    for (int round = 0; round < rounds; ++round) {
        lays.push_back(timed(window.get(), [&] { shuffle->click(); }));
        // The default spread, the Celtic Cross, lays ten cards.
        for (int slot = 1; slot <= 10; ++slot)
            turns.push_back(timed(window.get(), [&] { window->session().turnCard(slot); }));
        end->click();
        QCoreApplication::processEvents();
    }
    const char *layout = large ? "large" : "small";
    std::printf("%s layout, %d rounds: lay %.2f ms, card turn %.2f ms (medians)\n", layout, rounds,
                median(lays), median(turns));
    std::printf("= lay_ms_%s %.3f\n= turn_ms_%s %.3f\n", layout, median(lays), layout,
                median(turns));
    return 0;
}
