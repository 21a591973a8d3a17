#include "core/geometry.h"

#include <QTest>

using namespace sorel;

class TestGeometry : public QObject {
    Q_OBJECT
  private slots:
    // Design rectangles map to the pixels the design meant, in each scale and at each density.
    void mapsDesignRectangles_data();
    void mapsDesignRectangles();
    // Neighbouring controls stay flush: the right edge of one is the left edge of the next.
    void keepsNeighboursFlush();
};

void TestGeometry::mapsDesignRectangles_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("scale"); // 0 twips, 1 large window, 2 small window
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("expected");
    // 15 twips a pixel at 96 dpi.
    QTest::newRow("twips at 96") << 96.0 << 0 << QRect(7560, 1440, 5415, 5895)
                                 << QRect(504, 96, 361, 393);
    // 6480 x 0.9937266 = 6439.35 twips = 429.3 px; 3120 x 0.8633876 = 2693.8 twips = 179.6 px.
    QTest::newRow("large window button")
        << 96.0 << 1 << QRect(6480, 3120, 2175, 495) << QRect(429, 180, 144, 28);
    QTest::newRow("small window card box")
        << 96.0 << 2 << QRect(8520, 240, 3375, 3615) << QRect(564, 14, 224, 208);
    // 12 twips a pixel at 120 dpi.
    QTest::newRow("twips at 120") << 120.0 << 0 << QRect(3375, 1025, 8220, 6930)
                                  << QRect(281, 85, 685, 578);
}

void TestGeometry::mapsDesignRectangles()
{
    QFETCH(double, dpi);
    QFETCH(int, scale);
    QFETCH(QRect, design);
    QFETCH(QRect, expected);
    const LayoutScale scales[] = {kTwips, kLargeWindowScale, kSmallWindowScale};
    const Geometry g(dpi);
    QCOMPARE(g.rect(scales[scale], design.x(), design.y(), design.width(), design.height()),
             expected);
}

void TestGeometry::keepsNeighboursFlush()
{
    const Geometry g(96.0);
    const QRect first = g.rect(kLargeWindowScale, 120, 4680, 5535, 375);
    const QRect second = g.rect(kLargeWindowScale, 120, 5055, 5535, 375);
    QCOMPARE(first.bottom() + 1, second.top());
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
