/*
 * Checks two start-up steps of the desktop program. QuitSignals is expected to turn SIGTERM,
 * SIGINT and SIGHUP into a quitRequested emission that carries the signal number, and to put
 * SIGTERM back to its default handling when it is destroyed. windowsystem::preferX11OnWayland is
 * checked against combinations of QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY. Each test sets up
 * its own process state, so the tests do not depend on the order they run in.
 */
#include "platform/desktop/quitsignals.h"
#include "platform/desktop/windowsystem.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace sorel;

class TestDesktopSteps : public QObject {
    Q_OBJECT
  private slots:
    void quitSignalsAskToQuit_data();
    void quitSignalsAskToQuit();
    void signalsGoBackToTheirDefaultsAfterwards();
    void waylandSessionsRunThroughX11_data();
    void waylandSessionsRunThroughX11();
};

// Each signal a desktop sends to end a program reaches the program as a request to quit,
// instead of killing it on the spot or being swallowed.
void TestDesktopSteps::quitSignalsAskToQuit_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestDesktopSteps::quitSignalsAskToQuit()
{
    QFETCH(int, signalNumber);
    QuitSignals watcher;
    QVERIFY(watcher.isWatching());
    QSignalSpy spy(&watcher, &QuitSignals::quitRequested);
    ::raise(signalNumber);
    // QSignalSpy::wait only returns true for an emission that happens while it waits. The test
    // therefore needs quitRequested to be delivered through the event loop after raise returns,
    // not from inside the handler.
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    // The signal's first argument must be the number that was raised, so a listener can tell
    // SIGHUP from SIGTERM.
    QCOMPARE(spy.first().first().toInt(), signalNumber);
}

void TestDesktopSteps::signalsGoBackToTheirDefaultsAfterwards()
{
    {
        QuitSignals watcher;
    }
    struct sigaction current = {};
    // With a null new action, sigaction only reads the current handler. After the inner watcher's
    // scope has closed, that handler must be SIG_DFL again.
    sigaction(SIGTERM, nullptr, &current);
    QVERIFY(current.sa_handler == SIG_DFL);
    // A second watcher can take over once the first is gone.
    QuitSignals again;
    QVERIFY(again.isWatching());
}

void TestDesktopSteps::waylandSessionsRunThroughX11_data()
{
    // An empty cell means the variable is unset, not set to an empty value.
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    // Only an unset QT_QPA_PLATFORM together with both WAYLAND_DISPLAY and DISPLAY leads to xcb.
    // An existing choice, a missing DISPLAY or a plain X11 session leaves the variable as it was.
    QTest::newRow("wayland with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("user's choice kept") << QByteArray("wayland") << QByteArray("wayland-0")
                                        << QByteArray(":0") << QByteArray("wayland");
    QTest::newRow("no XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray()
                                 << QByteArray();
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray(":0")
                                 << QByteArray();
}

void TestDesktopSteps::waylandSessionsRunThroughX11()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    // QT_QPA_PLATFORM is restored before the QCOMPARE, so a failing row does not leave a forced
    // platform behind for later rows.
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("QT_QPA_PLATFORM", platform);
    set("WAYLAND_DISPLAY", wayland);
    set("DISPLAY", display);
    windowsystem::preferX11OnWayland();
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    set("QT_QPA_PLATFORM", saved);
    QCOMPARE(result, chosen);
}

QTEST_GUILESS_MAIN(TestDesktopSteps)
#include "tst_desktopsteps.moc"
