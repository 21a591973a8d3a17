#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QString>

namespace cursorgen {

inline constexpr int kCursorSide = 32;

// How one pointer looks, as pointers.tsv describes it.
struct PointerStyle {
    QString style;   // plain, lace or glow
    QPolygonF arrow; // corners measured from the tip
    QPointF tip;     // where the tip lies in the picture
    QColor fill;
    QColor edge;
    QColor accent;
};

// Draws frame `frame` of `frames` (0-based). The pictures of an animation differ only in the
// moving part, so that stepping through them looks like one arrow shimmering or glowing.
// Returns a null image for an unknown style.
QImage drawPointer(const PointerStyle &style, int frame, int frames);

} // namespace cursorgen
