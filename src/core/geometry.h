#pragma once

#include <QRect>
#include <QSize>

namespace sorel {

// Twips per layout unit. The two main windows lay out their controls in scales of their own;
// every other window uses plain twips.
struct LayoutScale {
    double twipsPerUnitX;
    double twipsPerUnitY;
};

inline constexpr LayoutScale kTwips{1.0, 1.0};
inline constexpr LayoutScale kLargeWindowScale{0.9937266, 0.8633876};
inline constexpr LayoutScale kSmallWindowScale{0.9937264, 0.8633879};

// What a window's frame takes of its outer size in the design, in twips: the border on each
// side and the title bar. The design gives every window's outer size; the toolkit sizes the
// inside, so the frame is taken off.
struct WindowFrame {
    double borderTwips;
    double titleTwips;
};

// The fixed single border of the information windows, and the wider border of the main and card
// windows.
inline constexpr WindowFrame kFixedFrame{45, 285};
inline constexpr WindowFrame kSizableFrame{60, 345};

// The program's pictures (card faces, backs, deck, wagon) are drawn this many times larger
// than the design shows them, so they stay sharp when the design is zoomed and on
// double-density screens.
inline constexpr double kPicturePixelsPerDesignPixel = 3.0;

// The smallest letters a shrunken design is drawn with, in pixels.
inline constexpr double kSmallestFontPixels = 8.0;

// The screen the design is drawn for, in twips: 1024 x 768 pixels at 96 dots per inch.
inline constexpr double kDesignScreenWidthTwips = 15360;
inline constexpr double kDesignScreenHeightTwips = 11520;

// The one mapping from design coordinates to the toolkit's logical pixels. All windows place
// their controls through it, so the whole design follows the screen's dots per inch and one
// zoom factor: the large layout is drawn larger or smaller to fill the screen it runs on, every
// place, size and font by the same factor.
class Geometry {
  public:
    explicit Geometry(double logicalDpi = 96.0, double zoom = 1.0);

    // The zoom at which the design screen just fits an area of the given size in logical
    // pixels, its shape kept: below 1 on screens smaller than the design's, above 1 on larger.
    static double zoomToFit(const QSize &available, double logicalDpi);

    double zoom() const { return m_zoom; }
    // The size of the design screen at this zoom, in logical pixels.
    QSize designScreenSize() const;
    // The point size to draw a font of the design's size in. Fonts grow and shrink with the
    // zoom, but a font is never made smaller than 8 pixels unless the design drew it smaller.
    double pointSize(double designPoints) const;
    // The same mapping, zoomed no smaller than it takes for a font of `smallestDesignPoints` to
    // keep 8 pixels: for a window of text, which grows whole with its fonts instead of having
    // its text cut off.
    Geometry keepingFontsReadable(double smallestDesignPoints) const;
    // The same mapping, never smaller than the design: for windows of their own (the journal and
    // its patterns), whose text should not shrink below the desktop's on a small screen.
    Geometry neverShrunk() const { return Geometry(m_dpi, m_zoom < 1.0 ? 1.0 : m_zoom); }
    // How many pixels of one of the program's pictures go to one logical pixel.
    double pictureScale() const { return kPicturePixelsPerDesignPixel / m_zoom; }

    int twipsToPixels(double twips) const;
    // The inside of a window whose outer size in twips is given, in pixels.
    QSize insideSize(const WindowFrame &frame, double outerWidthTwips,
                     double outerHeightTwips) const;

    // left, top, width, height in the given scale.
    QRect rect(const LayoutScale &scale, double left, double top, double width,
               double height) const;
    QPoint point(const LayoutScale &scale, double x, double y) const;
    int x(const LayoutScale &scale, double units) const;
    int y(const LayoutScale &scale, double units) const;

  private:
    double m_dpi;
    double m_zoom;
};

} // namespace sorel
