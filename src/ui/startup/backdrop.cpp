#include "ui/startup/backdrop.h"

#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include "platform/desktop/windowsystem.h"

#include <QCloseEvent>
#include <QScreen>

namespace sorel {

Backdrop::Backdrop(Shell &shell)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_shell(shell)
{
    // The name tests and tools find the window by.
    setObjectName(QStringLiteral("Form88"));
    describe(this, tr("Sorel Tarot backdrop"), tr("Black background behind the program's windows"));
    setWindowTitle(tr("Sorel Tarot - Orvanel - Mireva Edition v.9.0"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);
    // Clicks on the backdrop do nothing.
    setEnabled(false);
}

void Backdrop::showBackdrop()
{
    if (QScreen *screen = m_shell.screen())
        setGeometry(screen->geometry());
    // The whole screen, below every other window, for as long as the program runs. As a
    // desktop-type window it is never activated, so it can never come up over the others.
    if (windowsystem::makeBackdrop(this)) {
        // Painted black by the window system: the toolkit paints nothing and so needs no
        // buffer of the screen's size to paint into.
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    show();
}

QPaintEngine *Backdrop::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void Backdrop::paintEvent(QPaintEvent *event)
{
    if (!testAttribute(Qt::WA_PaintOnScreen))
        QWidget::paintEvent(event);
}

void Backdrop::closeEvent(QCloseEvent *event)
{
    // Only the shut-down sequence closes the backdrop.
    if (m_shell.isShuttingDown())
        event->accept();
    else
        event->ignore();
}

} // namespace sorel
