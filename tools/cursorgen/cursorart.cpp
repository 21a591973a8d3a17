#include "cursorart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace cursorgen {

namespace {

// Corners sit on pixel centres, so the straight edges of the arrow fall on whole pixels.
QPainterPath arrowPath(const PointerStyle &s)
{
    QPainterPath path;
    path.addPolygon(s.arrow.translated(s.tip + QPointF(0.5, 0.5)));
    path.closeSubpath();
    return path;
}

// The corner farthest down the arrow, measured from the tip: the way the shimmer runs.
QPointF tailCorner(const PointerStyle &s)
{
    QPointF far = s.arrow.first();
    for (const QPointF &p : s.arrow) {
        if (p.y() > far.y())
            far = p;
    }
    return far;
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

void outline(QPainter &p, const PointerStyle &s, const QPainterPath &path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(s.edge, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

void drawPlain(QPainter &p, const PointerStyle &s)
{
    const QPainterPath path = arrowPath(s);
    p.fillPath(path, s.fill);
    outline(p, s, path);
}

void drawLace(QPainter &p, const PointerStyle &s, int frame, int frames)
{
    const QPainterPath path = arrowPath(s);
    p.fillPath(path.translated(1.0, 1.5), QColor(0, 0, 0, 60));
    p.fillPath(path, s.fill);

    p.save();
    p.setClipPath(path);
    // The net: rings on a staggered grid, tied to their neighbours by fine threads.
    const QPointF origin = s.tip + QPointF(0.5, 0.5);
    QPen thread(withAlpha(s.accent, 150), 0.7);
    QPen ring(s.accent, 0.9);
    for (int row = 0; row < 7; ++row) {
        for (int col = -1; col < 5; ++col) {
            const QPointF c = origin + QPointF(col * 5.0 + (row % 2 ? 2.5 : 0.0), row * 4.5 + 3.0);
            p.setPen(thread);
            p.drawLine(c, c + QPointF(2.5, 4.5));
            p.drawLine(c, c + QPointF(-2.5, 4.5));
            p.setPen(ring);
            p.setBrush(s.fill);
            p.drawEllipse(c, 1.6, 1.6);
        }
    }

    // A band of light runs from the tip down to the tail and a little past it, so that the
    // loop starts again from a plain arrow.
    const QPointF tail = tailCorner(s) + origin;
    const QPointF along = tail - origin;
    const double t = -0.3 + 1.6 * frame / std::max(1, frames);
    QLinearGradient light(origin + along * (t - 0.22), origin + along * (t + 0.22));
    light.setColorAt(0.0, QColor(255, 250, 225, 0));
    light.setColorAt(0.5, QColor(255, 250, 225, 235));
    light.setColorAt(1.0, QColor(255, 250, 225, 0));
    p.fillPath(path, light);
    p.restore();

    outline(p, s, path);

    // A glint rides on the band while it crosses the arrow.
    if (t > 0.05 && t < 0.85) {
        const QPointF glint = origin + along * t + QPointF(along.y(), -along.x()) * 0.08;
        p.setPen(QPen(QColor(255, 255, 255, 240), 1.0));
        p.drawLine(glint - QPointF(1.5, 0), glint + QPointF(1.5, 0));
        p.drawLine(glint - QPointF(0, 1.5), glint + QPointF(0, 1.5));
    }
}

void drawGlow(QPainter &p, const PointerStyle &s, int frame, int frames)
{
    const QPainterPath path = arrowPath(s);
    const double g = frames > 1 ? double(frame) / (frames - 1) : 1.0;

    // The halo: wide soft strokes under the arrow, wider and brighter as the glow swells.
    for (double width : {6.0, 4.0, 2.5}) {
        p.setPen(QPen(withAlpha(s.accent, int(20 + 55 * g)), width * (0.45 + 0.55 * g) + 0.5,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    const QPointF origin = s.tip + QPointF(0.5, 0.5);
    QLinearGradient face(origin, origin + tailCorner(s));
    face.setColorAt(0.0, s.fill.lighter(int(140 + 40 * g)));
    face.setColorAt(1.0, s.fill.darker(int(170 - 40 * g)));
    p.fillPath(path, face);

    // A sheen along the left edge catches the light.
    p.save();
    p.setClipPath(path);
    p.setPen(QPen(QColor(255, 255, 255, int(90 + 120 * g)), 1.2));
    p.drawLine(origin + QPointF(1.2, 2.5), origin + QPointF(1.2, tailCorner(s).y() * 0.7));
    p.restore();

    outline(p, s, path);
}

} // namespace

QImage drawPointer(const PointerStyle &style, int frame, int frames)
{
    QImage image(kCursorSide, kCursorSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.style == QLatin1String("plain"))
        drawPlain(painter, style);
    else if (style.style == QLatin1String("lace"))
        drawLace(painter, style, frame, frames);
    else if (style.style == QLatin1String("glow"))
        drawGlow(painter, style, frame, frames);
    else
        return {};
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace cursorgen
