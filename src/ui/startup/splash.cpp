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
ClickLabel *titleLabel(QWidget *parent, const Geometry &g, const QString &name, const QString &text,
                       double pt, const QColor &colour)
{
    auto *label = new ClickLabel(text, parent);
    describe(label, name, text);
    label->setFont(designFont(g, QStringLiteral("Arial"), pt, true));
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
      m_shell(shell), m_agent1(shell.agents())
{
    describe(this, QStringLiteral("Sorel1"), QStringLiteral("Sorel Tarot is loading"),
             QStringLiteral("Title screen shown while the program starts"));
    setWindowTitle(QStringLiteral("Sorel Tarot - Orvanel - Mireva Edition v.9.0"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing on the splash reacts to the user.
    setEnabled(false);

    const Geometry &g = m_shell.geometry();

    m_picHolder = new PictureBox(this);
    describe(m_picHolder, QStringLiteral("picHolder"), QStringLiteral("Title screen"));
    m_picHolder->setGeometry(g.rect(kTwips, 0, 0, 15120, 9015));

    m_picture2 = new PictureBox(m_picHolder);
    describe(m_picture2, QStringLiteral("Picture2"), QStringLiteral("Title"),
             QStringLiteral("Sorel Tarot, Orvanel, Mireva Edition, Version 9.0"));
    m_picture2->setGeometry(g.rect(kTwips, 7560, 1440, 5415, 5895));

    const QColor red = colours::red;
    titleLabel(m_picture2, g, QStringLiteral("Label1"), QStringLiteral("Sorel Tarot"), 20.25, red)
        ->setGeometry(g.rect(kTwips, 480, 360, 4455, 495));
    titleLabel(m_picture2, g, QStringLiteral("Label2"), QStringLiteral("Orvanel"), 20.25, red)
        ->setGeometry(g.rect(kTwips, 480, 1200, 4455, 495));
    titleLabel(m_picture2, g, QStringLiteral("Label3"), QStringLiteral("Mireva Edition"), 20.25,
               red)
        ->setGeometry(g.rect(kTwips, 480, 2040, 4455, 495));
    titleLabel(m_picture2, g, QStringLiteral("Label5"), QStringLiteral("Version 9.0"), 20.25, red)
        ->setGeometry(g.rect(kTwips, 480, 2760, 4455, 495));
    titleLabel(m_picture2, g, QStringLiteral("Label4"), QStringLiteral("Loading... Please Wait..."),
               12, colours::white)
        ->setGeometry(g.rect(kTwips, 480, 5400, 4455, 495));

    // Started when the splash is shown, so that it stays on screen for the whole interval: a
    // coarse timer would be free to end it a quarter of a second early or late.
    m_timer1 = new QTimer(m_picHolder);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setTimerType(Qt::PreciseTimer);
    m_timer1->setInterval(m_shell.splashIntervalMs());
    connect(m_timer1, &QTimer::timeout, this, [this] { m_shell.openMainWindow(); });
}

void Splash::load()
{
    const ShellSlots &steps = m_shell.shellSlots();
    runStep(steps.hideTaskbar);
    if (steps.introMusic)
        runStep([&] { steps.introMusic(m_picture2); });
    runStep([&] {
        if (m_shell.backdrop())
            m_shell.backdrop()->showBackdrop();
    });
    placeTitlePanel();

    m_characterRef = loadCorvina(m_agent1);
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
        m_picHolder->setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
    }
    // An ordinary window, so that the character, who stays above the program's ordinary
    // windows, stands in front of it; kept out of the taskbar and in its place.
    windowsystem::skipTaskbar(this);
    windowsystem::keepInPlace(this, false);
    showMaximized();
    m_timer1->start();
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
        m_picture2->move(std::max(0, at.x()), std::max(0, at.y()));
        return;
    }
    // Centred on the screen, then shifted right to leave room for the character.
    const double left = (m_shell.screenWidthTwips() - 5415) / 2 + 1000;
    const double top = (m_shell.screenHeightTwips() - 5895) / 2;
    m_picture2->setGeometry(m_shell.geometry().rect(kTwips, left, top, 5415, 5895));
}

} // namespace sorel
