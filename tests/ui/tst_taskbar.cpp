/*
 * Tests setTaskbarShown against a fake desktop that records each window look-up and each
 * visibility change. The fake returns handle 42 only for class "Shell_traywnd" while hasTaskbar is
 * set, and its setShown keeps the last state in visible. The data rows feed sequences of flags,
 * and the test checks the final visibility, one change per call, and the key of the first look-up.
 */
#include "platform/desktop/taskbar.h"

#include <QTest>

using namespace sorel;

namespace {
// A desktop with (or without) one taskbar window whose visibility is recorded.
class FakeDesktop : public DesktopWindows {
  public:
    quintptr find(const QString &className, const QString &windowName) const override
    {
        // lookups is mutable because find is const; the key joins class and title with '|', so an
        // empty title gives "Shell_traywnd|".
        lookups << className + QLatin1Char('|') + windowName;
        // Any other class, or hasTaskbar false, yields 0, which setTaskbarShown must treat as no
        // window.
        return hasTaskbar && className == QLatin1String("Shell_traywnd") ? 42 : 0;
    }
    void setShown(quintptr window, bool shown) override
    {
        changes << QStringLiteral("%1 %2").arg(window).arg(shown ? "show" : "hide");
        visible = shown;
    }
    bool hasTaskbar = true;
    bool visible = true;
    mutable QStringList lookups;
    QStringList changes;
};
} // namespace

class TestTaskbar : public QObject {
    Q_OBJECT
  private slots:
    // 0 hides, any other value shows; the look-up names the class with an empty title.
    void hidesAndShowsByFlag_data();
    void hidesAndShowsByFlag();
    // Without a taskbar window both calls do nothing.
    void withoutTaskbarDoesNothing();
};

void TestTaskbar::hidesAndShowsByFlag_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<bool>("visible");
    QTest::newRow("hide") << QList<int>{0} << false;
    QTest::newRow("hide twice") << QList<int>{0, 0} << false;
    // -1 is nonzero, so it shows, as 1 does in the next row.
    QTest::newRow("hide then show") << QList<int>{0, -1} << true;
    QTest::newRow("show with 1") << QList<int>{0, 1} << true;
}

void TestTaskbar::hidesAndShowsByFlag()
{
    QFETCH(QList<int>, flags);
    QFETCH(bool, visible);
    FakeDesktop desktop;
    for (int flag : flags)
        setTaskbarShown(flag, desktop);
    QCOMPARE(desktop.visible, visible);
    // Equal counts mean a repeated hide still reaches setShown each time.
    QCOMPARE(desktop.changes.size(), flags.size());
    QCOMPARE(desktop.lookups.first(), QStringLiteral("Shell_traywnd|"));
}

void TestTaskbar::withoutTaskbarDoesNothing()
{
    FakeDesktop desktop;
    desktop.hasTaskbar = false;
    setTaskbarShown(0, desktop);
    setTaskbarShown(-1, desktop);
    QVERIFY(desktop.changes.isEmpty());
    NoTaskbarDesktop none;
    setTaskbarShown(0, none); // must simply return
}

QTEST_GUILESS_MAIN(TestTaskbar)
#include "tst_taskbar.moc"
