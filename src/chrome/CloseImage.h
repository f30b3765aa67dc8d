#pragma once

#include <QColor>
#include <QIcon>

namespace tarnwick {

// The close image of the borderless windows: a bold cross in `colour`, drawn rather than taken from
// the style, whose own cross is dark and vanishes on the dark title band.
QIcon CloseImage(const QColor& colour = Qt::white);

} // namespace tarnwick
