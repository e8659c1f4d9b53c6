#include "platform/line_icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace velkor::line_icons {

namespace {

constexpr int side = 48;

QIcon drawn(const QColor &colour, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}

} // namespace

QIcon timer(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawEllipse(QPointF(24, 27), 16, 16);
        painter.drawLine(QPointF(24, 27), QPointF(24, 17));
        painter.drawLine(QPointF(24, 27), QPointF(31, 31));
        painter.drawLine(QPointF(19, 5), QPointF(29, 5));
        painter.drawLine(QPointF(24, 5), QPointF(24, 11));
    });
}

QIcon close(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawLine(QPointF(13, 13), QPointF(35, 35));
        painter.drawLine(QPointF(35, 13), QPointF(13, 35));
    });
}

QIcon save(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        QPainterPath body;
        body.moveTo(8, 8);
        body.lineTo(33, 8);
        body.lineTo(40, 15);
        body.lineTo(40, 40);
        body.lineTo(8, 40);
        body.closeSubpath();
        painter.drawPath(body);
        painter.drawRect(QRectF(15, 8, 14, 9));
        painter.drawRect(QRectF(14, 26, 20, 14));
    });
}

QIcon warning(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        QPainterPath triangle;
        triangle.moveTo(24, 6);
        triangle.lineTo(43, 40);
        triangle.lineTo(5, 40);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(24, 18), QPointF(24, 28));
        painter.drawPoint(QPointF(24, 34));
    });
}

} // namespace velkor::line_icons
