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
    // The zoom that fits the 1024 x 768 design screen into a screen's available area, and
    // what it does to a control's place.
    void zoomFitsTheDesignScreen_data();
    void zoomFitsTheDesignScreen();
    // Fonts follow the zoom, but a shrunken one keeps at least 8 pixels.
    void fontsFollowTheZoom_data();
    void fontsFollowTheZoom();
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

void TestGeometry::zoomFitsTheDesignScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("shuffleButton"); // 6480,3120, 2175 x 495 in the large window
    QTest::newRow("1024x768") << QSize(1024, 768) << 96.0 << 1.0 << QRect(429, 180, 144, 28);
    QTest::newRow("640x480, smaller than the design")
        << QSize(640, 480) << 96.0 << 0.625 << QRect(268, 112, 90, 18);
    // On wide screens the height decides.
    QTest::newRow("1366x768") << QSize(1366, 768) << 96.0 << 1.0 << QRect(429, 180, 144, 28);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 96.0 << 1.40625 << QRect(604, 253, 202, 40);
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 96.0 << 1.875 << QRect(805, 337, 270, 53);
    // An area under a panel at the top or the side.
    QTest::newRow("1920x1050 under a panel")
        << QSize(1920, 1050) << 96.0 << 1.3671875 << QRect(587, 246, 197, 38);
    // A tall screen: the width decides.
    QTest::newRow("1080x1920 turned upright")
        << QSize(1080, 1920) << 96.0 << 1.0546875 << QRect(453, 189, 152, 30);
    // At 120 dpi the design screen is 1280 x 960 pixels.
    QTest::newRow("1280x1024 at 120 dpi")
        << QSize(1280, 1024) << 120.0 << 1.0 << QRect(537, 224, 180, 36);
    // No area at all leaves the design as it is.
    QTest::newRow("no area") << QSize(0, 0) << 96.0 << 1.0 << QRect(429, 180, 144, 28);
}

void TestGeometry::zoomFitsTheDesignScreen()
{
    QFETCH(QSize, available);
    QFETCH(double, dpi);
    QFETCH(double, zoom);
    QFETCH(QRect, shuffleButton);
    QCOMPARE(Geometry::zoomToFit(available, dpi), zoom);
    const Geometry g(dpi, zoom);
    QCOMPARE(g.zoom(), zoom);
    QCOMPARE(g.rect(kLargeWindowScale, 6480, 3120, 2175, 495), shuffleButton);
    // The zoomed design screen fits the area and fills it in one direction.
    if (!available.isEmpty()) {
        const QSize screen = g.designScreenSize();
        QVERIFY(screen.width() <= available.width() && screen.height() <= available.height());
        QVERIFY(screen.width() >= available.width() - 1 ||
                screen.height() >= available.height() - 1);
    }
}

void TestGeometry::fontsFollowTheZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("design");
    QTest::addColumn<double>("expected");
    QTest::newRow("as designed") << 1.0 << 8.25 << 8.25;
    QTest::newRow("larger") << 1.40625 << 8.25 << 11.6015625;
    QTest::newRow("title larger") << 1.875 << 15.75 << 29.53125;
    // 8.25 points are 11 pixels; at 0.625 they would be 6.9, so they stay at 8 (6 points).
    QTest::newRow("smaller, kept at 8 pixels") << 0.625 << 8.25 << 6.0;
    QTest::newRow("title smaller") << 0.625 << 15.75 << 9.84375;
    // A font the design drew under 8 pixels is not made larger.
    QTest::newRow("tiny design font") << 0.625 << 5.0 << 5.0;
}

void TestGeometry::fontsFollowTheZoom()
{
    QFETCH(double, zoom);
    QFETCH(double, design);
    QFETCH(double, expected);
    QCOMPARE(Geometry(96.0, zoom).pointSize(design), expected);
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
