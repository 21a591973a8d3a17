#include "core/geometry.h"

#include <cmath>

namespace sorel {

Geometry::Geometry(double logicalDpi) : m_dpi(logicalDpi > 0 ? logicalDpi : 96.0) {}

int Geometry::twipsToPixels(double twips) const
{
    return static_cast<int>(std::lround(twips * m_dpi / 1440.0));
}

QSize Geometry::insideSize(const WindowFrame &frame, double outerWidthTwips,
                           double outerHeightTwips) const
{
    return {twipsToPixels(outerWidthTwips - 2 * frame.borderTwips),
            twipsToPixels(outerHeightTwips - frame.titleTwips - 2 * frame.borderTwips)};
}

int Geometry::x(const LayoutScale &scale, double units) const
{
    return twipsToPixels(units * scale.twipsPerUnitX);
}

int Geometry::y(const LayoutScale &scale, double units) const
{
    return twipsToPixels(units * scale.twipsPerUnitY);
}

QPoint Geometry::point(const LayoutScale &scale, double px, double py) const
{
    return {x(scale, px), y(scale, py)};
}

QRect Geometry::rect(const LayoutScale &scale, double left, double top, double width,
                     double height) const
{
    // Edges are mapped rather than sizes, so neighbouring controls stay flush after rounding.
    const int l = x(scale, left);
    const int t = y(scale, top);
    const int r = x(scale, left + width);
    const int b = y(scale, top + height);
    return QRect(l, t, r - l, b - t);
}

} // namespace sorel
