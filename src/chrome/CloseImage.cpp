/*
 * Builds a close icon from a cross drawn at 16, 24 and 32 pixels, so the icon has a pixmap near
 * each common button size.
 */
#include "chrome/CloseImage.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace tarnwick {

QIcon CloseImage(const QColor& colour)
{
    QIcon icon;
    for (const int side : {16, 24, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pen width and inset grow with the side. At 16 pixels a 2-pixel stroke runs from (4,4) to
        // (12,12).
        painter.setPen(QPen(colour, side / 8.0, Qt::SolidLine, Qt::RoundCap));
        const double inset = side / 4.0;
        painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
        painter.drawLine(QPointF(side - inset, inset), QPointF(inset, side - inset));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarnwick
