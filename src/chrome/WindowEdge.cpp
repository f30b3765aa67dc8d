/*
 * Draws a grey 1-pixel frame over a window through a child widget that covers the whole window,
 * follows its size and is raised above later children.
 */
#include "chrome/WindowEdge.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tarnwick {

namespace {

const QColor EdgeColour(0x80, 0x80, 0x80);

class WindowEdge final : public QWidget
{
public:
    explicit WindowEdge(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("WindowEdge"));
        // Mouse events pass through to the widgets below and no background is filled, so only the
        // frame is painted over them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            // Children made after the edge would hide it.
            if (event->type() == QEvent::Show || event->type() == QEvent::ChildAdded)
                raise();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(EdgeColour);
        // Shrinking the rectangle by one pixel keeps the right and bottom lines inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

void AddWindowEdge(QWidget* window)
{
    // The window is the parent, so it owns the edge and deletes it.
    new WindowEdge(window);
}

} // namespace tarnwick
