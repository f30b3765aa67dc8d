#pragma once

class QWidget;

namespace tarnwick {

// A 1-pixel edge around a borderless window, so that it stands apart from a window of the same
// colour behind it. The edge is drawn over the window's children and lets the mouse through.
void AddWindowEdge(QWidget* window);

} // namespace tarnwick
