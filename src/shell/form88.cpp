#include "form88.h"

#include "controls.h"
#include "shell.h"

#include <QCloseEvent>
#include <QScreen>

namespace sorel {

Form88::Form88(Shell &shell)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_shell(shell)
{
    describe(this, QStringLiteral("Form88"), QStringLiteral("Sorel Tarot backdrop"),
             QStringLiteral("Black background behind the program's windows"));
    setWindowTitle(QStringLiteral("Sorel Tarot - Orvanel - Mireva Edition v.9.0"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);
    // Clicks on the backdrop do nothing.
    setEnabled(false);
}

void Form88::showBackdrop()
{
    if (QScreen *screen = m_shell.screen())
        setGeometry(screen->geometry());
    // The whole screen, above any panel of the desktop, for as long as the program runs.
    showFullScreen();
}

void Form88::closeEvent(QCloseEvent *event)
{
    // Only the shut-down sequence closes the backdrop.
    if (m_shell.isShuttingDown())
        event->accept();
    else
        event->ignore();
}

} // namespace sorel
