#include "ui/shell/shell.h"

#include "core/journal.h"
#include "platform/character/agent.h"
#include "printing/printedpages.h"

#include "ui/information/informationpage.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/startup/backdrop.h"
#include "ui/startup/splash.h"
#include <QPrinter>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace sorel {

Shell::Shell(AgentServer &agents, ShellSlots shellSlots, Config config)
    : m_agents(agents), m_slots(std::move(shellSlots)), m_config(std::move(config))
{
}

Shell::~Shell()
{
    delete m_mainWindow.data();
    delete m_splash.data();
    for (auto &[name, window] : m_windows)
        delete window.data();
    delete m_backdrop.data();
}

Journal &Shell::journal()
{
    if (!m_journal)
        m_journal = std::make_unique<Journal>(m_config.journalFile);
    return *m_journal;
}

std::unique_ptr<QPrinter> Shell::makePrinter() const
{
    return m_config.printer ? m_config.printer() : defaultPrinter();
}

Backdrop *Shell::backdrop() const
{
    return m_backdrop;
}

Splash *Shell::splash() const
{
    return m_splash;
}

MainWindow *Shell::mainWindow() const
{
    return m_mainWindow;
}

QScreen *Shell::screen() const
{
    return m_config.screen ? m_config.screen : QGuiApplication::primaryScreen();
}

double Shell::screenWidthTwips() const
{
    QScreen *s = screen();
    return s ? s->geometry().width() * twipsPerPixel(s->logicalDotsPerInchX()) : 0;
}

double Shell::screenHeightTwips() const
{
    QScreen *s = screen();
    return s ? s->geometry().height() * twipsPerPixel(s->logicalDotsPerInchY()) : 0;
}

int Shell::measureScreen() const
{
    QScreen *s = screen();
    return s ? measureScreenWidthPixels(s->geometry().width(), s->logicalDotsPerInchX()) : 0;
}

QRect Shell::designScreenArea() const
{
    QScreen *s = screen();
    if (!s)
        return QRect(QPoint(0, 0), m_geometry.designScreenSize());
    if (displayMode() == DisplayMode::Small)
        return s->geometry();
    const QRect available = s->availableGeometry();
    QRect area(QPoint(0, 0), m_geometry.designScreenSize());
    area.moveCenter(available.center());
    return area;
}

QPoint Shell::screenPoint(double xTwips, double yTwips) const
{
    return designScreenArea().topLeft() + m_geometry.point(kTwips, xTwips, yTwips);
}

void Shell::start()
{
    // Load of the backdrop: measure the screen once, then show the splash, whose load runs
    // inside this call. The large layout is zoomed to fill the screen for the whole run.
    m_screenWidthPixels = measureScreen();
    if (QScreen *s = screen()) {
        const double dpi = s->logicalDotsPerInchX();
        const double zoom = displayMode() == DisplayMode::Large
                                ? Geometry::zoomToFit(s->availableGeometry().size(), dpi)
                                : 1.0;
        m_geometry = Geometry(dpi, zoom);
    }
    // Read while the splash shows.
    MainWindow::prefetchPictures(*this, displayMode());
    m_backdrop = new Backdrop(*this);
    m_splash = new Splash(*this);
    registerWindow(m_splash->objectName(), m_splash);
    m_splash->load();
    m_backdrop->showBackdrop();
}

void Shell::openMainWindow()
{
    if (m_mainWindow)
        return;
    m_mainWindow = new MainWindow(*this, displayMode());
    m_mainWindow->load();
    m_mainWindow->showOnScreen();
    registerWindow(m_mainWindow->objectName(), m_mainWindow);
    if (m_splash)
        m_splash->close();
}

void Shell::registerWindow(const QString &name, QWidget *window)
{
    m_windows[name] = window;
}

QWidget *Shell::window(const QString &name) const
{
    const auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second.data();
}

void Shell::closeWindow(QWidget *window)
{
    if (!window)
        return;
    // Leave the full-screen state before the window goes, so the desktop gets its panels back.
    if (window->windowState() & Qt::WindowFullScreen)
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    window->close();
}

void Shell::closeInformationWindows()
{
    for (const InformationPage &page : informationPages())
        closeWindow(window(page.name));
    closeWindow(m_splash);
}

void Shell::shutDown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    runStep(QStringLiteral("music"), m_slots.musicOnQuit);
    closeInformationWindows();
    // The small main window is not closed here: it goes with the program at the end.
    if (displayMode() == DisplayMode::Large)
        closeWindow(m_mainWindow);
    runStep(QStringLiteral("pointer"), m_slots.cursorOnQuit);
    closeWindow(m_backdrop);
    // Every window still open, the small main window and the card window among them, goes
    // with the program.
    if (m_config.endProgram)
        m_config.endProgram();
    else
        QCoreApplication::quit();
}

} // namespace sorel
