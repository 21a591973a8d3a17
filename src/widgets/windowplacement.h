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
// place would cover `keepClear` and the area has room for the window beside it (left, right,
// above or below, shrunk as far as `smallest` allows), the window goes there instead, as near
// as it can to the place it was meant for and as large as the room lets it be.
QRect placeWindowOnArea(const QRect &area, QSize wanted, QSize smallest,
                        std::optional<QPoint> at = std::nullopt, const QRect &keepClear = {});

// The part of the screen the fortune teller takes while she stands in front of the main window:
// her figure and the room her word balloon needs beside it (empty while she is not on screen).
// Windows placed afterwards by placeWholeOnScreen stand beside it where the screen has room.
void keepWindowsClearOf(std::function<QRect()> area);

// The frames of the windows placed by placeWholeOnScreen that are on screen now: what the
// figure's word balloon does not cover.
QList<QRect> placedWindowsOnShow();

// Remembers a window as one of those placed windows (placeWholeOnScreen does it).
void rememberPlacedWindow(QWidget *window);

// The part of the screen placed windows keep clear of now; empty when there is none.
QRect areaToKeepClear();

} // namespace sorel
