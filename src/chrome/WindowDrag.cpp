/*
 * Lets a widget move its top-level window: an event filter turns a left press on the widget into a
 * system move of that window.
 */
#include "chrome/WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tarnwick {

namespace {

class DragFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (QWindow* handle = static_cast<QWidget*>(watched)->window()->windowHandle())
                handle->startSystemMove();
            // The left press is consumed even when the window has no native handle yet, so the
            // widget never receives it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void MakeWindowDraggableBy(QWidget* handle)
{
    handle->installEventFilter(new DragFilter(handle));
}

} // namespace tarnwick
