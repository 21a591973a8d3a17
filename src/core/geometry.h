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

// The one mapping from design coordinates to the toolkit's logical pixels. All windows place
// their controls through it, so the whole design follows the screen's dots per inch.
class Geometry {
  public:
    explicit Geometry(double logicalDpi = 96.0);

    int twipsToPixels(double twips) const;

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
