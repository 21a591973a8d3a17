#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace sorel {

// Where a window goes on the screen's available `area`, frame included: `wanted` in size, or
// smaller where the area is smaller but never below `smallest`; its top-left corner at `at`, or
// centred when `at` is not given, moved inside the area where it would stick out. When that
// place would cover what is kept clear and the area has room for the window beside it (left,
// right, above or below, shrunk as far as `smallest` allows), the window goes there instead, as
// near as it can to the place it was meant for and as large as the room lets it be.
// `keepClear` lists what to keep clear, from the most to the least: the first that leaves room.
QRect placeWindowOnArea(const QRect &area, QSize wanted, QSize smallest,
                        std::optional<QPoint> at = std::nullopt,
                        const QList<QRect> &keepClear = {});

// The parts of the screen the fortune teller takes while she stands in front of the main window,
// from the most to the least: her figure with the room her word balloon needs beside it, then
// her figure alone (none while she is not on screen). Windows placed afterwards by
// placeWholeOnScreen stand beside the first that leaves them room.
void keepWindowsClearOf(std::function<QList<QRect>()> areas);

// The frames of the windows placed by placeWholeOnScreen that are on screen now: what the
// figure's word balloon does not cover.
QList<QRect> placedWindowsOnShow();

// Remembers a window as one of those placed windows (placeWholeOnScreen does it).
void rememberPlacedWindow(QWidget *window);

// The parts of the screen placed windows keep clear of now, most first.
QList<QRect> areasToKeepClear();

} // namespace sorel
