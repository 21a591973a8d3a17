/*
 * Turns design twips into logical pixels: every mapping multiplies by the zoom and the dots per
 * inch and rounds once, in twipsToPixels, which x, y, point, rect and insideSize all pass through.
 * The constructor and validZoom replace unusable inputs, so a Geometry always holds a positive dpi
 * and a zoom within 0.25..8.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>

namespace sorel {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kPointsPerInch = 72.0;
// Zooms outside these bounds would draw nothing usable; a screen that asks for them is taken
// for a broken measure.
constexpr double kSmallestZoom = 0.25;
constexpr double kLargestZoom = 8.0;

double validZoom(double zoom)
{
    // NaN, infinity, zero and negatives give 1.0; other zooms are clamped, so 0.1 becomes 0.25 and
    // 10 becomes 8.
    return std::isfinite(zoom) && zoom > 0 ? std::clamp(zoom, kSmallestZoom, kLargestZoom) : 1.0;
}
} // namespace

Geometry::Geometry(double logicalDpi, double zoom)
    : m_dpi(std::isfinite(logicalDpi) && logicalDpi > 0 ? logicalDpi : 96.0),
      m_zoom(validZoom(zoom))
{
}

double Geometry::zoomToFit(const QSize &available, double logicalDpi)
{
    if (available.isEmpty() || !(logicalDpi > 0))
        return 1.0;
    // Example: 1366 x 768 pixels at 96 dpi is 20490 x 11520 twips, 1.33 and 1.0 times the design,
    // so the smaller ratio gives a zoom of 1.
    const double widthTwips = available.width() * kTwipsPerInch / logicalDpi;
    const double heightTwips = available.height() * kTwipsPerInch / logicalDpi;
    return validZoom(
        std::min(widthTwips / kDesignScreenWidthTwips, heightTwips / kDesignScreenHeightTwips));
}

QSize Geometry::designScreenSize() const
{
    return {twipsToPixels(kDesignScreenWidthTwips), twipsToPixels(kDesignScreenHeightTwips)};
}

double Geometry::pointSize(double designPoints) const
{
    // At 96 dpi the smallest is 6 points. A 10-point font at zoom 0.5 gives max(5, 6) = 6; a
    // 5-point font gives max(2.5, 5) = 5, its design size.
    const double smallest = kSmallestFontPixels * kPointsPerInch / m_dpi;
    return std::max(designPoints * m_zoom, std::min(designPoints, smallest));
}

Geometry Geometry::keepingFontsReadable(double smallestDesignPoints) const
{
    if (!(smallestDesignPoints > 0))
        return *this;
    const double designPixels = smallestDesignPoints * m_dpi / kPointsPerInch;
    // At 96 dpi an 8-point font is 10.67 pixels, so the readable zoom is 0.75 and a zoom of 0.5 is
    // raised to it; on this account the zoom is never raised above 1.
    const double readableZoom = std::min(1.0, kSmallestFontPixels / designPixels);
    return Geometry(m_dpi, std::max(m_zoom, readableZoom));
}

int Geometry::twipsToPixels(double twips) const
{
    return static_cast<int>(std::lround(twips * m_zoom * m_dpi / kTwipsPerInch));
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
