#include "agent.h"
#include "controls.h"
#include "shell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorel Tarot"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorel Tarot"));
    QApplication::setDesktopFileName(QStringLiteral("sorel-tarot"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    sorel::installFontSubstitutions();

    sorel::UnavailableAgentServer agents;
    sorel::Shell shell(agents, sorel::ShellSlots{}, sorel::Shell::Config{});
    shell.start();
    return app.exec();
}
