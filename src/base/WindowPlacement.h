#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnwick {

// Where a window whose frame is `frame` goes so that it lies inside `area` (a screen's available
// geometry). A window larger than the area keeps its top left corner inside it.
QPoint PositionInside(const QRect& frame, const QRect& area);

// Where a window of `size` goes beside `owner`: to its right, else to its left, else as far right
// as `area` allows; at the owner's top; always inside `area`.
QPoint PositionBeside(const QRect& owner, const QSize& size, const QRect& area);

} // namespace tarnwick
