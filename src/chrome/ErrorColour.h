#pragma once

#include <QColor>

namespace tarnwick {

// The red of error texts (a run's result line, error lines of the log window, the main window's
// chain line), chosen for the background it stands on so that it keeps a contrast of at least
// 4.5:1 (on light and on dark backgrounds; no red does on a middle grey): a dark red on light
// backgrounds, a light red on dark ones.
QColor ErrorTextColour(const QColor& background);

} // namespace tarnwick
