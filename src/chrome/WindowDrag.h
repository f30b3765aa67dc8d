#pragma once

class QWidget;

namespace tarnwick {

// A mouse press on `handle` moves its borderless window, as a title bar would.
void MakeWindowDraggableBy(QWidget* handle);

} // namespace tarnwick
