/*
 * Clamps each axis on its own. PositionBeside chooses an x and then passes the rectangle through
 * PositionInside.
 */
#include "base/WindowPlacement.h"

#include <algorithm>

namespace tarnwick {

namespace {

int clampedStart(int start, int length, int areaStart, int areaLength)
{
    // When the window is longer than the area, `last` equals areaStart, so it sits at the start.
    // For example, an area 1920 wide, a width of 500 and a start of 1600 clamp to 1420.
    const int last = areaStart + std::max(0, areaLength - length);
    return std::clamp(start, areaStart, last);
}

} // namespace

QPoint PositionInside(const QRect& frame, const QRect& area)
{
    return {clampedStart(frame.x(), frame.width(), area.x(), area.width()),
            clampedStart(frame.y(), frame.height(), area.y(), area.height())};
}

QPoint PositionBeside(const QRect& owner, const QSize& size, const QRect& area)
{
    // QRect::right() is left + width - 1, hence the + 1.
    int x = owner.right() + 1;
    if (x + size.width() > area.x() + area.width()) {
        const int left = owner.left() - size.width();
        x = left >= area.x() ? left : area.x() + area.width() - size.width();
    }
    return PositionInside(QRect(QPoint(x, owner.top()), size), area);
}

} // namespace tarnwick
