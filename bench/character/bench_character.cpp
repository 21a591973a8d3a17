// Measures what Mireva costs in processor time: first while she idles on screen (breathing,
// blinking, the odd gesture), then while she speaks without pause. Prints both as a percentage
// of one core. Runs on the offscreen platform and SDL's dummy audio driver unless told otherwise.

#include "core/displaymode.h"
#include "platform/character/character.h"
#include "platform/character/characterserver.h"
#include "platform/character/figurewindow.h"
#include "platform/character/speechplayer.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// User plus system processor time of the whole process so far, every thread included; for example
// 2 s and 500000 µs become 2.5 s.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Turns a nested event loop for `ms`, so the figure's timers, repaints and sound callbacks run
// while the caller waits; the precise timer keeps the span close to what was asked.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// One measured span: processor time as a percentage of one core, the wall-clock seconds it
// actually lasted, and how many times the figure was painted in it.
struct Sample {
    double cpuPercent;
    double seconds;
    int paints;
};

// Takes the processor time and paint count before and after `body`, and divides by the measured
// wall time rather than the requested one, so a loop that overruns is still counted fairly: 0.3 s
// of processor over 10 s gives 3 %. Threads working at once can push the figure past 100.
template <typename Body> Sample measure(int seconds, sorel::FigureWindow *figure, Body body)
{
    const int paintsBefore = figure->paintCount();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    body(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    return {100.0 * (cpuSeconds() - cpuBefore) / elapsed, elapsed,
            figure->paintCount() - paintsBefore};
}

// Read with fromLatin1, so it must hold Latin-1 characters only.
const char *const kParagraph =
    "The Moon rises over the water of your house of dreams. What you cannot see clearly yet is "
    "already moving towards you, so trust the quiet voice that speaks before you wake. "
    "Old fears may walk beside you for a while, but they have no power to choose your road.";

} // namespace

int main(int argc, char *argv[])
{
    // Both variables must be in place before QApplication is made, because the platform plugin is
    // chosen when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CPU cost of the character"));
    parser.addHelpOption();
    QCommandLineOption idleOption(QStringLiteral("idle-seconds"),
                                  QStringLiteral("Seconds to measure her idle."),
                                  QStringLiteral("n"), QStringLiteral("10"));
    QCommandLineOption speakOption(QStringLiteral("speak-seconds"),
                                   QStringLiteral("Seconds to measure her speaking."),
                                   QStringLiteral("n"), QStringLiteral("10"));
    QCommandLineOption folderOption(QStringLiteral("folder"),
                                    QStringLiteral("Folder that holds Corvina.acs."),
                                    QStringLiteral("dir"), QStringLiteral(SOREL_CHARS_DIR));
    QCommandLineOption backdropOption(
        QStringLiteral("backdrop"),
        QStringLiteral("Show a dark window behind her, as the program's backdrop does."));
    QCommandLineOption halfOption(QStringLiteral("half"),
                                  QStringLiteral("Half her size, as on an 800-pixel screen."));
    parser.addOptions({idleOption, speakOption, folderOption, backdropOption, halfOption});
    parser.process(app);
    // toInt gives 0 for text that is not a number, so 0, negative or unreadable values all become
    // one second, and the elapsed time the percentage divides by is never near zero.
    const int idleSeconds = std::max(1, parser.value(idleOption).toInt());
    const int speakSeconds = std::max(1, parser.value(speakOption).toInt());

    // Always made and named, but shown only with --backdrop; without it she stands alone on the
    // platform.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint);
    sorel::describe(&backdrop, QStringLiteral("benchBackdrop"), QStringLiteral("Dark backdrop"));
    if (parser.isSet(backdropOption)) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(12, 10, 18));
        backdrop.setPalette(palette);
        backdrop.setAutoFillBackground(true);
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
    }

    sorel::CharacterServer server(parser.value(folderOption));
    const auto loaded = server.load(QStringLiteral("Corvina"), QStringLiteral("Corvina.acs"));
    // The cast is null both when loading failed and when the loaded agent is not a Character, and
    // both are reported as a failed load.
    auto character = std::dynamic_pointer_cast<sorel::Character>(loaded);
    if (!character) {
        std::fprintf(stderr, "bench_character: cannot load Corvina.acs from %s\n",
                     qPrintable(parser.value(folderOption)));
        return 1;
    }
    character->setLanguageID(1033);
    if (parser.isSet(halfOption)) {
        character->setWidth(sorel::roundHalfEven(character->width() / 2.0));
        character->setHeight(sorel::roundHalfEven(character->height() / 2.0));
        character->moveTo(8, 120);
    } else {
        character->moveTo(0, 40);
    }
    character->show();
    // Let her finish appearing, and the first pictures be rendered, before measuring.
    runFor(1500);

    const Sample idle = measure(idleSeconds, character->figure(), runFor);

    sorel::SpeechPlayer *speech = character->speech();
    // Each finished paragraph starts the next at once, so she talks without a break for the whole
    // span; the connection is tied to `speech` as its context and goes with it.
    QObject::connect(speech, &sorel::SpeechPlayer::finished, speech,
                     [&] { character->speak(QString::fromLatin1(kParagraph)); });
    // The first speak starts the chain that the finished connection keeps going.
    const Sample speaking = measure(speakSeconds, character->figure(), [&](int ms) {
        character->speak(QString::fromLatin1(kParagraph));
        runFor(ms);
    });
    character->stop();

    // The platform and audio driver actually in use are printed with the figures, because a real
    // display or sound device costs differently from the offscreen and dummy ones.
    std::printf("platform %s, audio driver %s\n", qPrintable(QApplication::platformName()),
                qgetenv("SDL_AUDIODRIVER").constData());
    std::printf("idle:     %5.2f %% of one core over %.1f s (%d redraws)\n", idle.cpuPercent,
                idle.seconds, idle.paints);
    std::printf("speaking: %5.2f %% of one core over %.1f s (%d redraws)\n", speaking.cpuPercent,
                speaking.seconds, speaking.paints);
    return 0;
}
