#include "ui/startup/splash.h"

#include "ui/shell/shell.h"
#include "ui/startup/backdrop.h"
#include "widgets/controls.h"

#include "platform/desktop/windowsystem.h"

#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace sorel {

namespace {
ClickLabel *titleLabel(QWidget *parent, const Geometry &g, const QString &text, double pt,
                       const QColor &colour)
{
    auto *label = new ClickLabel(text, parent);
    describe(label, text);
    label->setFont(designFont(g, FontRole::Sans, pt, true));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setTransparent();
    return label;
}
} // namespace

Splash::Splash(Shell &shell)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_shell(shell), m_agent(shell.agents())
{
    describe(this, tr("Sorel Tarot is loading"), tr("Title screen shown while the program starts"));
    setWindowTitle(tr("Sorel Tarot - Orvanel - Mireva Edition v.9.0"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing on the splash reacts to the user.
    setEnabled(false);

    const Geometry &g = m_shell.geometry();

    m_background = new PictureBox(this);
    describe(m_background, tr("Title screen"));
    m_background->setGeometry(g.rect(kTwips, 0, 0, 15120, 9015));

    m_titlePanel = new PictureBox(m_background);
    describe(m_titlePanel, tr("Title"), tr("Sorel Tarot, Orvanel, Mireva Edition, Version 9.0"));
    m_titlePanel->setGeometry(g.rect(kTwips, 7560, 1440, 5415, 5895));

    const QColor red = colours::red;
    m_titleLines = {
        titleLabel(m_titlePanel, g, tr("Sorel Tarot"), 20.25, red),
        titleLabel(m_titlePanel, g, tr("Orvanel"), 20.25, red),
        titleLabel(m_titlePanel, g, tr("Mireva Edition"), 20.25, red),
        titleLabel(m_titlePanel, g, tr("Version 9.0"), 20.25, red),
        titleLabel(m_titlePanel, g, tr("Loading... Please Wait..."), 12, colours::white)};
    const double lineTops[] = {360, 1200, 2040, 2760, 5400};
    for (std::size_t i = 0; i < m_titleLines.size(); ++i)
        m_titleLines[i]->setGeometry(g.rect(kTwips, 480, lineTops[i], 4455, 495));

    // Started when the splash is shown, so that it stays on screen for the whole interval: a
    // coarse timer would be free to end it a quarter of a second early or late.
    m_handOverTimer = new QTimer(m_background);
    m_handOverTimer->setSingleShot(true);
    m_handOverTimer->setTimerType(Qt::PreciseTimer);
    m_handOverTimer->setInterval(m_shell.splashIntervalMs());
    connect(m_handOverTimer, &QTimer::timeout, this, [this] { m_shell.openMainWindow(); });
    nameControls();
}

void Splash::nameControls()
{
    // The names tests and tools find the controls by.
    nameObjects({
        {this, "Sorel1"},
        {m_background, "picHolder"},
        {m_titlePanel, "Picture2"},
        {m_titleLines[0], "Label1"},
        {m_titleLines[1], "Label2"},
        {m_titleLines[2], "Label3"},
        {m_titleLines[3], "Label5"},
        {m_titleLines[4], "Label4"},
        {m_handOverTimer, "Timer1"},
    });
}

void Splash::load()
{
    const ShellSlots &steps = m_shell.shellSlots();
    runStep(QStringLiteral("intro music"), steps.introMusic);
    runStep(QStringLiteral("backdrop"), [&] {
        if (m_shell.backdrop())
            m_shell.backdrop()->showBackdrop();
    });
    placeTitlePanel();

    m_characterRef = loadCorvina(m_agent);
    if (m_shell.displayMode() == DisplayMode::Small) {
        m_characterRef.setWidth(roundHalfEven(m_characterRef.width() / 2.0));
        m_characterRef.setHeight(roundHalfEven(m_characterRef.height() / 2.0));
        m_characterRef.moveTo(8, 120);
    } else {
        // Her drawing's own size is in pixels of the design screen; she is zoomed with it and
        // stands at its top left, 40 pixels down.
        const Geometry &g = m_shell.geometry();
        constexpr double kTwipsPerDesignPixel = 15;
        m_characterRef.setWidth(g.twipsToPixels(m_characterRef.width() * kTwipsPerDesignPixel));
        m_characterRef.setHeight(g.twipsToPixels(m_characterRef.height() * kTwipsPerDesignPixel));
        const QPoint at = m_shell.screenPoint(0, 40 * kTwipsPerDesignPixel);
        m_characterRef.moveTo(at.x(), at.y());
    }
    m_characterRef.show();

    if (QScreen *screen = m_shell.screen()) {
        setGeometry(screen->geometry());
        m_background->setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
    }
    // An ordinary window, so that the character, who stays above the program's ordinary
    // windows, stands in front of it; kept out of the taskbar and in its place.
    windowsystem::skipTaskbar(this);
    windowsystem::keepInPlace(this, false);
    showMaximized();
    // The title screen covers the screen: she is told to stand in front of it, or she would
    // stand behind it until the main window opens.
    m_characterRef.standInFrontOf(this);
    m_handOverTimer->start();
}

void Splash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitlePanel();
}

void Splash::placeTitlePanel()
{
    if (m_shell.displayMode() == DisplayMode::Large) {
        // In its place on the design screen, wherever the window system put the splash's inside.
        const QPoint designOrigin = m_shell.designScreenArea().topLeft();
        const QPoint inside = isVisible() ? mapToGlobal(QPoint(0, 0)) : geometry().topLeft();
        const QPoint at = designOrigin - inside + m_shell.geometry().point(kTwips, 7560, 1440);
        m_titlePanel->move(std::max(0, at.x()), std::max(0, at.y()));
        return;
    }
    // Centred on the screen, then shifted right to leave room for the character.
    const double left = (m_shell.screenWidthTwips() - 5415) / 2 + 1000;
    const double top = (m_shell.screenHeightTwips() - 5895) / 2;
    m_titlePanel->setGeometry(m_shell.geometry().rect(kTwips, left, top, 5415, 5895));
}

} // namespace sorel
