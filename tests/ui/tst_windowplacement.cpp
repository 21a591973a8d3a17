#include "widgets/controls.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace sorel;

class TestWindowPlacement : public QObject {
    Q_OBJECT
  private slots:
    // A window opens where it was meant to, unless it would cover the fortune teller and the
    // screen has room beside her: then beside her, as large as the room lets it be and never
    // smaller than it can be; a window with no room beside her opens where it was meant to.
    void standsBesideWhatIsKeptClear_data();
    void standsBesideWhatIsKeptClear();
    // The program's windows ask the same when they are placed, and the windows on show are
    // what her balloon keeps clear of.
    void placedWindowsKeepClearOfHer();
};

void TestWindowPlacement::standsBesideWhatIsKeptClear_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("smallest");
    QTest::addColumn<std::optional<QPoint>>("at");
    QTest::addColumn<QList<QRect>>("keepClear");
    QTest::addColumn<QRect>("expected");
    const std::optional<QPoint> centred;
    QTest::newRow("nothing kept clear: centred") << QSize(956, 668) << QSize(500, 400) << centred
                                                 << QList<QRect>{} << QRect(33, 49, 956, 668);
    QTest::newRow("kept clear elsewhere")
        << QSize(956, 668) << QSize(500, 400) << centred << QList<QRect>{QRect(0, 0, 20, 20)}
        << QRect(33, 49, 956, 668);
    QTest::newRow("more room below than to the right")
        << QSize(956, 668) << QSize(500, 400) << centred << QList<QRect>{QRect(0, 40, 440, 200)}
        << QRect(33, 240, 956, 528);
    QTest::newRow("more room to the right than below")
        << QSize(956, 668) << QSize(500, 400) << centred << QList<QRect>{QRect(0, 40, 160, 600)}
        << QRect(160, 49, 864, 668);
    QTest::newRow("room too small for a window of fixed size: it covers")
        << QSize(600, 400) << QSize(600, 400) << centred << QList<QRect>{QRect(0, 0, 1024, 700)}
        << QRect(211, 183, 600, 400);
    QTest::newRow("too little room to shrink into: it covers")
        << QSize(956, 668) << QSize(900, 600) << centred << QList<QRect>{QRect(0, 0, 300, 300)}
        << QRect(33, 49, 956, 668);
    QTest::newRow("no room beside the first, room beside the second")
        << QSize(956, 668) << QSize(600, 400) << centred
        << QList<QRect>{QRect(0, 40, 500, 600), QRect(0, 40, 160, 600)} << QRect(160, 49, 864, 668);
    QTest::newRow("at a point: the nearest room of the same size")
        << QSize(300, 200) << QSize(300, 200) << std::optional<QPoint>(QPoint(0, 0))
        << QList<QRect>{QRect(0, 0, 160, 240)} << QRect(160, 0, 300, 200);
}

void TestWindowPlacement::standsBesideWhatIsKeptClear()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, smallest);
    QFETCH(std::optional<QPoint>, at);
    QFETCH(QList<QRect>, keepClear);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1024, 768);
    const QRect placed = placeWindowOnArea(area, wanted, smallest, at, keepClear);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

void TestWindowPlacement::placedWindowsKeepClearOfHer()
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    const QRect her(area.topLeft(), QSize(250, area.height()));
    keepWindowsClearOf([her] { return QList<QRect>{her}; });
    QWidget window;
    window.setMinimumSize(200, 150);
    placeWholeOnScreen(&window, QSize(area.width(), 300));
    const QRect frame(window.pos(),
                      window.size() + QSize(kFrameAllowanceWidth, kFrameAllowanceHeight));
    QVERIFY2(!frame.intersects(her), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
    QVERIFY(area.contains(frame));
    QCOMPARE(frame.width(), area.width() - her.width());

    QVERIFY(placedWindowsOnShow().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(placedWindowsOnShow(), QList<QRect>{window.frameGeometry()});

    // Once she has gone, windows open where they were meant to.
    keepWindowsClearOf({});
    QWidget later;
    placeWholeOnScreen(&later, QSize(300, 200), area.topLeft());
    QCOMPARE(later.pos(), area.topLeft());
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
