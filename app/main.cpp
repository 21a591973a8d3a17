#include "core/backgroundwork.h"
#include "core/content.h"
#include "core/freedmemory.h"
#include "core/journal.h"
#include "core/runtimefolder.h"
#include "platform/audio/sdlaudio.h"
#include "platform/character/agent.h"
#include "platform/character/characterserver.h"
#include "platform/desktop/pluginpaths.h"
#include "platform/desktop/quitsignals.h"
#include "platform/desktop/windowsystem.h"
#include "platform/installation/commandline.h"
#include "platform/installation/runtimecheck.h"
#include "platform/installation/runtimefiles.h"
#include "platform/media/musicplayer.h"
#include "platform/pointers/pointerchoice.h"
#include "ui/information/informationwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"
#include "widgets/picturefile.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
}

// Answers a command line that asks for something other than a reading; -1 for a reading.
int answerCommandLine(const sorel::CommandLine &command)
{
    switch (command.action) {
    case sorel::CommandLine::Action::Run:
        return -1;
    case sorel::CommandLine::Action::ShowHelp:
    case sorel::CommandLine::Action::ShowVersion:
        print(stdout, command.text);
        return 0;
    case sorel::CommandLine::Action::Refuse:
        print(stderr, command.text);
        return 1;
    case sorel::CommandLine::Action::CheckFiles: {
        const auto items = sorel::checkRuntimeFiles();
        print(stdout, sorel::runtimeCheckReport(sorel::runtimeFolder(), items));
        const bool allUsable =
            std::all_of(items.begin(), items.end(), [](const auto &item) { return item.usable; });
        return allUsable ? 0 : 1;
    }
    }
    return -1;
}

// The program's icon in the sizes title bars, taskbars and window switchers draw, read on the
// background thread after the work the first windows wait for, and put on every window once it
// is there. Every size given is sent to the display server with each window, so the large
// sizes, which the desktop takes from the installed icon theme, are left out.
constexpr int kLargestWindowIcon = 64;

void setWindowIconSoon(QObject *context)
{
    QPointer<QObject> receiver(context);
    sorel::runInBackground(
        [receiver] {
            QList<QImage> images;
            for (const int pixels : sorel::kIconSizes) {
                if (pixels > kLargestWindowIcon)
                    continue;
                QImage image = sorel::loadPictureFile(sorel::iconFile(pixels));
                if (!image.isNull())
                    images.append(std::move(image));
            }
            if (!receiver)
                return;
            QMetaObject::invokeMethod(
                receiver,
                [images] {
                    QIcon icon;
                    for (const QImage &image : images)
                        icon.addPixmap(QPixmap::fromImage(image));
                    QApplication::setWindowIcon(icon);
                },
                Qt::QueuedConnection);
        },
        sorel::BackgroundTurn::Later);
}

// How long after the main window opens start-up is over: the window is drawn and the intro
// music has started.
constexpr int kStartUpSettlesMs = 3000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Sorel Tarot"));
    QCoreApplication::setApplicationVersion(sorel::programVersion());
    {
        // Help and the version need no display, so they are answered before the windows'
        // application is made.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        if (sorel::asksForHelpOrVersion(arguments)) {
            QCoreApplication core(argc, argv);
            return answerCommandLine(sorel::readCommandLine(QCoreApplication::arguments()));
        }
        // The file check opens no window: it draws and measures on the offscreen platform, so
        // it runs where there is no display at all.
        if (sorel::asksForFileCheck(arguments))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    sorel::windowsystem::preferX11OnWayland();
    sorel::keepProgramFolderOutOfPluginPaths();
    QApplication app(argc, argv);
    sorel::keepProgramFolderOutOfPluginPaths();
    // The pictures, music, pointers and character are found wherever the program was started.
    sorel::setRuntimeFolder(sorel::locateRuntimeFolder());
    if (const int answered = answerCommandLine(sorel::readCommandLine(QApplication::arguments()));
        answered >= 0)
        return answered;
    // No display name: the toolkit would add it to every title bar, which shows the window's
    // own caption alone.
    QApplication::setDesktopFileName(QStringLiteral("sorel-tarot"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    sorel::installFontSubstitutions();
    // The cards and their texts are read on the background thread while the first windows come
    // up; the main window finds them there.
    sorel::runInBackground([] { sorel::Content::builtIn(); });

    // The sound device is let go while nothing plays, and taken again for the next sound.
    sorel::sdlaudio::setCloseWhenSilent(true);

    int result = 0;
    {
        sorel::MusicPlayer music;
        sorel::CharacterServer agents;
        // Mireva's drawings are read on the background thread while the splash is made.
        agents.preload(sorel::kCharacterFile);

        sorel::ShellSlots steps;
        // Opening the sound device and reading the track would hold up the splash, and loading
        // the sound libraries the windows after it: the libraries are loaded on the background
        // thread, and the intro starts once they are there. It plays once.
        bool quitting = false;
        steps.introMusic = [&music, &app, &quitting] {
            sorel::sdlaudio::preload(&app, [&music, &quitting] {
                if (!quitting)
                    music.play(false);
            });
        };
        steps.musicOnQuit = [&music, &quitting] {
            quitting = true;
            music.stop();
        };

        steps.cursorOnLoad = [] { sorel::pointers::useLacePointer(); };
        steps.cursorOnQuit = [] { sorel::pointers::useNormalPointer(); };
        steps.setPointer = [](sorel::PointerChoice pointer) {
            sorel::pointers::usePointer(pointer);
        };
        steps.showInformation = [](sorel::Shell &shell, const QString &name) {
            sorel::showInformationWindow(shell, name);
        };

        sorel::Shell::Config config;
        config.music = &music;
        config.journalFile = sorel::Journal::defaultFile();
        // Benchmarks shorten the splash to measure what follows it; nobody else sets this.
        bool splashSet = false;
        const int splashMs = qEnvironmentVariableIntValue("SOREL_SPLASH_MS", &splashSet);
        if (splashSet && splashMs >= 0)
            config.splashIntervalMs = splashMs;
        sorel::Shell shell(agents, steps, config);
        // A logout, a shutdown or Ctrl+C in a terminal ends the program like Quit.
        sorel::QuitSignals quitSignals;
        QObject::connect(&quitSignals, &sorel::QuitSignals::quitRequested, &shell,
                         &sorel::Shell::shutDown);
        shell.start();
        // Asked for last, so that it is read after what the windows wait for.
        setWindowIconSoon(&app);
        // Start-up reads pictures, fonts and drawings through buffers it then frees; the heap
        // keeps the pages they took unless asked to give them back, once, when it is over.
        QTimer::singleShot(config.splashIntervalMs + kStartUpSettlesMs, &app,
                           [] { sorel::releaseFreedMemory(); });
        result = app.exec();
        sorel::stopBackgroundWork();
    }
    // The music device goes before the audio output it plays on. Closing the output would
    // make the exit wait for the device to play out its buffers; the process's end frees it.
    sorel::sdlaudio::leaveAtExit();
    return result;
}
