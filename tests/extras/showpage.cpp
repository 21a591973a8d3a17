// Opens information windows over the program's backdrop, as the menus would, for looking at
// them by eye (under Xvfb with a screenshot, say):
//   showpage [--cursor FILE] NAME...
// The pointer file, if given, is read from the working folder and put on every window.

#include "platform/character/agent.h"
#include "platform/pointers/cursortheme.h"
#include "ui/information/informationwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    sorel::installFontSubstitutions();

    sorel::UnavailableAgentServer agents;
    sorel::Shell::Config config;
    config.splashIntervalMs = 24 * 3600 * 1000;
    sorel::Shell shell(agents, sorel::ShellSlots{}, config);
    shell.start();
    shell.closeInformationWindows(); // the splash goes too

    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--cursor")) {
        sorel::CursorTheme::program().apply(args.at(1));
        args = args.mid(2);
    }
    for (const QString &name : args)
        sorel::showInformationWindow(shell, name);
    return app.exec();
}
