/*
 * Works out where a window goes on a screen area, and keeps two process-wide records that the
 * placing code consults. placeWindowOnArea first clamps the wanted rectangle inside the area. It
 * then walks the kept-clear rectangles from the most to the least important, asking
 * besideKeptClear for the best of the four rooms around each one. The callback set by
 * keepWindowsClearOf supplies those rectangles through areasToKeepClear. rememberPlacedWindow and
 * placedWindowsOnShow track the placed windows so other code can ask which of them are on screen.
 */
#include "widgets/windowplacement.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace sorel {

namespace {

// The max is applied after the min, so a size larger than the region pins the corner to the
// region's left or top edge. Example: region x 0..99, width 30 and corner x 90 give min(90, 100 -
// 30) = 70.
QPoint clampCorner(QPoint corner, QSize size, const QRect &region)
{
    corner.setX(std::max(region.left(), std::min(corner.x(), region.right() + 1 - size.width())));
    corner.setY(std::max(region.top(), std::min(corner.y(), region.bottom() + 1 - size.height())));
    return corner;
}

std::function<QList<QRect>()> &keptClearAreas()
{
    static std::function<QList<QRect>()> areas;
    return areas;
}

std::vector<QPointer<QWidget>> &placedWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

namespace {

// The place beside `keepClear` nearest the `whole` place and as large as the room allows; none
// when no room takes the window.
std::optional<QRect> besideKeptClear(const QRect &area, QSize size, QSize smallest,
                                     const QRect &whole, const QRect &keepClear)
{
    // In order: right of, left of, below and above the kept rectangle, each spanning the whole
    // area the other way. A kept rectangle reaching past an area edge gives an empty room, which
    // the size check drops.
    const QRect rooms[] = {
        QRect(QPoint(keepClear.right() + 1, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(keepClear.left() - 1, area.bottom())),
        QRect(QPoint(area.left(), keepClear.bottom() + 1), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), keepClear.top() - 1)),
    };
    std::optional<QRect> best;
    // The larger window wins; on equal areas, the one whose corner is nearer the intended corner
    // wins. On a full tie the earlier room in the list keeps its place.
    auto better = [&](const QRect &candidate) {
        if (!best)
            return true;
        const qint64 candidateArea = qint64(candidate.width()) * candidate.height();
        const qint64 bestArea = qint64(best->width()) * best->height();
        if (candidateArea != bestArea)
            return candidateArea > bestArea;
        return (candidate.topLeft() - whole.topLeft()).manhattanLength() <
               (best->topLeft() - whole.topLeft()).manhattanLength();
    };
    for (QRect room : rooms) {
        room = room.intersected(area);
        if (room.width() < smallest.width() || room.height() < smallest.height())
            continue;
        // The room already passed the check against `smallest`, so shrinking to it never goes
        // below that.
        const QSize fitted = size.boundedTo(room.size());
        const QRect candidate(clampCorner(whole.topLeft(), fitted, room), fitted);
        if (better(candidate))
            best = candidate;
    }
    return best;
}

} // namespace

QRect placeWindowOnArea(const QRect &area, QSize wanted, QSize smallest, std::optional<QPoint> at,
                        const QList<QRect> &keepClear)
{
    smallest = smallest.boundedTo(wanted);
    // Example: wanted 800x600, area 1024x500, smallest 400x300. Bounding gives 800x500, and
    // expanding leaves 800x500.
    const QSize size = wanted.boundedTo(area.size()).expandedTo(smallest);
    const QPoint meant = at.value_or(area.center() - QPoint(size.width() / 2, size.height() / 2));
    const QRect whole(clampCorner(meant, size, area), size);
    // The first rectangle that is invalid or not overlapped ends the search with the unmoved
    // place. Only an overlapped rectangle with no room beside it passes the turn to the next, less
    // important one.
    for (const QRect &kept : keepClear) {
        if (!kept.isValid() || !whole.intersects(kept))
            return whole;
        if (const auto beside = besideKeptClear(area, size, smallest, whole, kept))
            return *beside;
    }
    return whole;
}

void keepWindowsClearOf(std::function<QList<QRect>()> areas)
{
    keptClearAreas() = std::move(areas);
}

QList<QRect> areasToKeepClear()
{
    // With no callback set, nothing is kept clear.
    return keptClearAreas() ? keptClearAreas()() : QList<QRect>();
}

void rememberPlacedWindow(QWidget *window)
{
    auto &windows = placedWindows();
    // Windows that have been destroyed are dropped on each call, so the list does not grow with
    // closed windows; a window already listed is not added twice.
    std::erase_if(windows, [](const QPointer<QWidget> &w) { return w.isNull(); });
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.emplace_back(window);
}

QList<QRect> placedWindowsOnShow()
{
    QList<QRect> frames;
    for (const QPointer<QWidget> &window : placedWindows())
        if (window && window->isVisible())
            frames.append(window->frameGeometry());
    return frames;
}

} // namespace sorel
