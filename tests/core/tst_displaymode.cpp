/*
 * Checks two display helpers with table-driven Qt tests: rounding doubles with ties going to the
 * even neighbour, and turning a screen's pixel width at a given dpi into a measured width that
 * picks the layout mode. Each _data function adds named columns and rows, and its slot fetches
 * them by the same names and types.
 */
#include "core/displaymode.h"

#include <QTest>

using namespace sorel;

class TestDisplayMode : public QObject {
    Q_OBJECT
  private slots:
    // Halves go to the even neighbour, everything else to the nearest whole number.
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    // The layout is fixed by the measured width: exactly 800 gives the small one.
    void choosesLayoutFromMeasuredWidth_data();
    void choosesLayoutFromMeasuredWidth();
};

void TestDisplayMode::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    // Negative ties also go to the even neighbour: -0.5 gives 0 and -1.5 gives -2, not the value
    // away from zero.
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("2.5001") << 2.5001 << 3;
    QTest::newRow("84.5") << 84.5 << 84;
    QTest::newRow("whole") << 800.0 << 800;
}

void TestDisplayMode::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(roundHalfEven(value), expected);
}

void TestDisplayMode::choosesLayoutFromMeasuredWidth_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("measured");
    QTest::addColumn<bool>("small");
    QTest::newRow("800 at 96 dpi") << 800 << 96.0 << 800 << true;
    QTest::newRow("640") << 640 << 96.0 << 640 << false;
    // 799 and 801 show that only 800 itself picks the small layout, with no tolerance either way.
    QTest::newRow("799") << 799 << 96.0 << 799 << false;
    QTest::newRow("801") << 801 << 96.0 << 801 << false;
    QTest::newRow("1024") << 1024 << 96.0 << 1024 << false;
    QTest::newRow("1280") << 1280 << 96.0 << 1280 << false;
    // The expected widths follow pixels × 96 / dpi: 1000 × 96 / 120 = 800, which is small, while
    // 800 at 120 dpi gives 640.
    QTest::newRow("1000 at 120 dpi") << 1000 << 120.0 << 800 << true;
    QTest::newRow("800 at 120 dpi") << 800 << 120.0 << 640 << false;
    QTest::newRow("1200 at 144 dpi") << 1200 << 144.0 << 800 << true;
}

void TestDisplayMode::choosesLayoutFromMeasuredWidth()
{
    QFETCH(int, pixels);
    QFETCH(double, dpi);
    QFETCH(int, measured);
    QFETCH(bool, small);
    QCOMPARE(measureScreenWidthPixels(pixels, dpi), measured);
    QCOMPARE(displayModeFor(measureScreenWidthPixels(pixels, dpi)) == DisplayMode::Small, small);
}

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDisplayMode)
#include "tst_displaymode.moc"
