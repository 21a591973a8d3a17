#include "agent.h"
#include "characterserver.h"
#include "controls.h"
#include "informationwindow.h"
#include "journal.h"
#include "mediacontrol.h"
#include "musicplayer.h"
#include "picturefile.h"
#include "pluginpaths.h"
#include "pointerchoice.h"
#include "quitsignals.h"
#include "sdlaudio.h"
#include "sdlmediadevice.h"
#include "shell.h"
#include "taskbar.h"
#include "windowsystem.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    sorel::windowsystem::preferX11OnWayland();
    sorel::keepProgramFolderOutOfPluginPaths();
    QApplication app(argc, argv);
    sorel::keepProgramFolderOutOfPluginPaths();
    // No display name: the toolkit would add it to every title bar, which shows the window's
    // own caption alone.
    QApplication::setApplicationName(QStringLiteral("Sorel Tarot"));
    QApplication::setDesktopFileName(QStringLiteral("sorel-tarot"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    sorel::installFontSubstitutions();
    QIcon icon;
    for (int px : {16, 32, 48, 64, 128, 256}) {
        const QImage image = sorel::loadPictureFile(QStringLiteral("sorel-tarot-%1.png").arg(px));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);

    // The sound device is let go while nothing plays, and taken again for the next sound.
    sorel::sdlaudio::setCloseWhenSilent(true);

    int result = 0;
    {
        auto device = std::make_unique<sorel::SdlMediaDevice>();
        sorel::MediaControl media(*device);
        sorel::MusicPlayer music(media);

        sorel::CharacterServer agents;

        sorel::NoTaskbarDesktop desktop;

        sorel::ShellSlots steps;
        steps.hideTaskbar = [&desktop] { sorel::setTaskbarShown(0, desktop); };
        steps.showTaskbar = [&desktop] { sorel::setTaskbarShown(-1, desktop); };
        // Opening the sound device and reading the track would hold up the splash: the intro
        // starts once the splash has been shown.
        steps.introMusic = [&music](QWidget *owner) {
            QTimer::singleShot(0, owner, [&music, owner] { music.intro(owner); });
        };
        steps.musicOnQuit = [&music] { music.quit(); };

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
        result = app.exec();
    }
    // The music device goes before the audio output it plays on. Closing the output would
    // make the exit wait for the device to play out its buffers; the process's end frees it.
    sorel::sdlaudio::leaveAtExit();
    return result;
}
