#include "fakeagent.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"
#include "ui/startup/backdrop.h"
#include "ui/startup/splash.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace sorel;
using sorel::testing::RecordingAgentServer;

namespace {
QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool expectSmall()
{
    return qEnvironmentVariable("SOREL_EXPECT_LAYOUT") == QLatin1String("small");
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
  private slots:
    // The screen is measured once and fixes the layout: 800 measured gives the small one.
    void measuresScreenAndChoosesLayout();
    // The splash runs its load steps in order and puts the character where the layout wants her.
    void splashLoadsCharacterForLayout();
    // The main window opens only after the splash load, in the measured layout; then the
    // splash goes and the backdrop and character stay.
    void splashHandsOverToMainWindow();
    // A missing character leaves start-up running to the main window.
    void startsWithoutCharacter();
    // Shut-down: music first, then the windows, then the cursor, the backdrop, the end.
    void shutDownRunsStepsInOrder();
    // The splash and the backdrop take no input.
    void splashAndBackdropIgnoreClicks();
};

void TestStartup::measuresScreenAndChoosesLayout()
{
    RecordingAgentServer agents;
    Shell shell(agents, {}, {.screen = nullptr, .splashIntervalMs = 60000, .endProgram = [] {}});
    shell.start();
    QScreen *screen = QGuiApplication::primaryScreen();
    const int expected = qRound(screen->geometry().width() * 96.0 / screen->logicalDotsPerInchX());
    QCOMPARE(shell.screenWidthPixels(), expected);
    QCOMPARE(shell.displayMode() == DisplayMode::Small, expectSmall());
}

void TestStartup::splashLoadsCharacterForLayout()
{
    RecordingAgentServer agents;
    QStringList order;
    ShellSlots hooks;
    hooks.introMusic = [&] { order << QStringLiteral("intro"); };
    Shell shell(agents, hooks, {.screen = nullptr, .splashIntervalMs = 60000, .endProgram = [] {}});
    shell.start();

    QCOMPARE(order, (QStringList{QStringLiteral("intro")}));
    QVERIFY(shell.splash());
    QVERIFY(shell.splash()->isVisible());
    QVERIFY(shell.backdrop()->isVisible());

    QStringList expected{QStringLiteral("load Corvina Corvina.acs"),
                         QStringLiteral("language 1033")};
    if (expectSmall())
        expected << QStringLiteral("width 78") << QStringLiteral("height 100")
                 << QStringLiteral("move 8,120");
    else {
        // Zoomed with the design screen and at its top left, 40 design pixels down.
        const QPoint at = shell.screenPoint(0, 600);
        expected << QStringLiteral("width %1").arg(shell.geometry().twipsToPixels(155 * 15))
                 << QStringLiteral("height %1").arg(shell.geometry().twipsToPixels(201 * 15))
                 << QStringLiteral("move %1,%2").arg(at.x()).arg(at.y());
    }
    expected << QStringLiteral("show");
    QCOMPARE(agents.log, expected);
    // She stands in front of the title screen, which covers the screen.
    QCOMPARE(agents.character->inFrontOf.data(), shell.splash());

    // The title panel keeps its design place in the large layout; in the small one it is
    // centred and shifted right.
    const QRect panel = shell.splash()->titlePanel()->geometry();
    if (expectSmall()) {
        const double left = (shell.screenWidthTwips() - 5415) / 2 + 1000;
        QCOMPARE(panel.left(), shell.geometry().twipsToPixels(left));
    } else {
        QCOMPARE(panel.topLeft(), shell.screenPoint(7560, 1440) - shell.splash()->pos());
    }
}

void TestStartup::splashHandsOverToMainWindow()
{
    RecordingAgentServer agents;
    Shell shell(agents, {}, {.screen = nullptr, .splashIntervalMs = 0, .endProgram = [] {}});
    shell.start();
    // The load has finished; the timer cannot have fired inside it.
    QVERIFY(!shell.mainWindow());
    QPointer<Splash> splash = shell.splash();

    QTRY_VERIFY(shell.mainWindow());
    QVERIFY(shell.mainWindow()->isVisible());
    QCOMPARE(shell.mainWindow()->isLargeLayout(), !expectSmall());
    QCOMPARE(shell.mainWindow()->objectName(),
             expectSmall() ? QStringLiteral("Form99b") : QStringLiteral("Form99"));
    QTRY_VERIFY(splash.isNull());
    QVERIFY(shell.backdrop()->isVisible());
    // The main window takes the character into its own reference without moving or showing her.
    QVERIFY(shell.mainWindow()->characterRef().isLoaded());
    QCOMPARE(agents.log.count(QStringLiteral("show")), 1);
    QCOMPARE(agents.log.filter(QStringLiteral("move")).size(), 1);
    QCOMPARE(agents.log.count(QStringLiteral("load Corvina Corvina.acs")), 2);
}

void TestStartup::startsWithoutCharacter()
{
    RecordingAgentServer agents;
    agents.available = false;
    Shell shell(agents, {}, {.screen = nullptr, .splashIntervalMs = 0, .endProgram = [] {}});
    shell.start();
    QTRY_VERIFY(shell.mainWindow());
    QVERIFY(!shell.mainWindow()->characterRef().isLoaded());
    QVERIFY(shell.mainWindow()->isVisible());
}

void TestStartup::shutDownRunsStepsInOrder()
{
    RecordingAgentServer agents;
    QStringList steps;
    Shell *shellPtr = nullptr;
    auto mainOpen = [&] { return shellPtr->mainWindow() && shellPtr->mainWindow()->isVisible(); };
    ShellSlots hooks;
    hooks.musicOnQuit = [&] {
        steps << QStringLiteral("music, main window open: %1").arg(yesNo(mainOpen()));
    };
    hooks.cursorOnQuit = [&] {
        steps << QStringLiteral("cursor, info window open: %1")
                     .arg(yesNo(shellPtr->window(QStringLiteral("FAQ"))->isVisible()));
    };
    // A failing step does not stop the sequence.
    hooks.cursorOnLoad = [] { throw std::runtime_error("no cursor file"); };
    Shell shell(agents, hooks, {.screen = nullptr, .splashIntervalMs = 0, .endProgram = [&] {
                                    steps << QStringLiteral("end, backdrop open: %1")
                                                 .arg(yesNo(shellPtr->backdrop()->isVisible()));
                                }});
    shellPtr = &shell;
    shell.start();
    QTRY_VERIFY(shell.mainWindow());

    QWidget faq;
    faq.show();
    shell.registerWindow(QStringLiteral("FAQ"), &faq);

    shell.mainWindow()->action(QStringLiteral("Quit"))->trigger();

    // The small main window is not among the windows closed by name; it goes with the program.
    const QString mainAtMusic = QStringLiteral("music, main window open: true");
    QCOMPARE(steps, (QStringList{mainAtMusic, QStringLiteral("cursor, info window open: false"),
                                 QStringLiteral("end, backdrop open: false")}));
    QCOMPARE(shell.mainWindow()->isVisible(), expectSmall());
}

void TestStartup::splashAndBackdropIgnoreClicks()
{
    RecordingAgentServer agents;
    Shell shell(agents, {}, {.screen = nullptr, .splashIntervalMs = 60000, .endProgram = [] {}});
    shell.start();
    QVERIFY(!shell.splash()->isEnabled());
    QVERIFY(!shell.backdrop()->isEnabled());
    // Closing the backdrop is refused outside the shut-down.
    shell.backdrop()->close();
    QVERIFY(shell.backdrop()->isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
