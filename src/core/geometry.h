#pragma once

#include <QRect>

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

// The one mapping from design coordinates to the toolkit's logical pixels. All windows place
// their controls through it, so the whole design follows the screen's dots per inch.
class Geometry {
  public:
    explicit Geometry(double logicalDpi = 96.0);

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
};

} // namespace sorel
