#pragma once

#include "core/displaymode.h"
#include "core/geometry.h"
#include "core/random.h"
#include "ui/shell/shellslots.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QPrinter;
class QScreen;

namespace sorel {

class AgentServer;
class Music;
class Backdrop;
class Splash;
class MainWindow;
class Journal;

// Owns the program's top-level windows and runs start-up and shut-down.
class Shell : public QObject {
    Q_OBJECT
  public:
    struct Config {
        QScreen *screen = nullptr;          // the primary screen when null
        int splashIntervalMs = 5000;        // how long the title splash stays
        std::function<void()> endProgram{}; // leaves the event loop when empty
        RandomSource *random = nullptr;     // the program's own generator when null
        Clock *clock = nullptr;             // the system clock when null
        Music *music = nullptr;             // no music when null
        // Where "Print Reading" goes straight away, without the print dialog; when empty the
        // user chooses in the dialog. A null printer stands for a system without one.
        std::function<std::unique_ptr<QPrinter>()> printer{};
        // The file of the reading journal; without one no reading is kept.
        QString journalFile{};
    };

    Shell(AgentServer &agents, ShellSlots shellSlots, Config config);
    ~Shell() override;

    // Program start: loads the backdrop, which measures the screen and opens the splash.
    void start();

    int screenWidthPixels() const { return m_screenWidthPixels; }
    DisplayMode displayMode() const { return displayModeFor(m_screenWidthPixels); }
    const Geometry &geometry() const { return m_geometry; }
    QScreen *screen() const;
    // Measures the screen now: its width in twips divided by 15 (the start-up measure; the card
    // window repeats it for itself).
    int measureScreen() const;
    // Where the design screen lies on the real one, in logical pixels: the large layout's design
    // screen is zoomed to fit the screen's available area and centred in it; the small layout's
    // is the screen itself, from its top-left corner.
    QRect designScreenArea() const;
    // A point given in twips on the design screen, on the real screen.
    QPoint screenPoint(double xTwips, double yTwips) const;
    // The screen's size in twips, as the design measures it.
    double screenWidthTwips() const;
    double screenHeightTwips() const;

    AgentServer &agents() { return m_agents; }
    RandomSource &random() { return m_config.random ? *m_config.random : m_random; }
    Clock &clock() { return m_config.clock ? *m_config.clock : m_clock; }
    Music *music() const { return m_config.music; }
    // The printer set up for printing without a dialog, if any; null when there is none to
    // print on.
    bool printsWithoutDialog() const { return bool(m_config.printer); }
    std::unique_ptr<QPrinter> makePrinter() const;
    // The reading journal, opened when first asked for; closed when it has no file or the
    // file cannot be used.
    Journal &journal();
    const ShellSlots &shellSlots() const { return m_slots; }
    int splashIntervalMs() const { return m_config.splashIntervalMs; }

    Backdrop *backdrop() const;
    Splash *splash() const;
    MainWindow *mainWindow() const;

    // The splash's timer: opens the main window of the measured layout, then the splash goes.
    void openMainWindow();

    // Windows register here by name, so the background click and shut-down can close them.
    void registerWindow(const QString &name, QWidget *window);
    QWidget *window(const QString &name) const;

    // Large layout background click: every information window and the splash, if still there.
    void closeInformationWindows();

    void shutDown();
    bool isShuttingDown() const { return m_shuttingDown; }

  private:
    void closeWindow(QWidget *window);

    AgentServer &m_agents;
    ShellSlots m_slots;
    Config m_config;
    int m_screenWidthPixels = 0;
    Geometry m_geometry;
    QPointer<Backdrop> m_backdrop;
    QPointer<Splash> m_splash;
    QPointer<MainWindow> m_mainWindow;
    std::map<QString, QPointer<QWidget>> m_windows;
    bool m_shuttingDown = false;
    std::unique_ptr<Journal> m_journal;
    MixingRandom m_random;
    SystemClock m_clock;
};

} // namespace sorel
