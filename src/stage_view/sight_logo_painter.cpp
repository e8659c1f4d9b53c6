/*
 * Draws the sight emblem with its top left corner at the painter's origin, so callers translate
 * the painter to place it. The parts are painted from back to front, the diagonal over the ring
 * and the dot over both, and the painter's state is restored at the end.
 */
#include "stage_view/sight_logo_painter.h"

#include "platform/app_palette.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {

namespace {

QPen roundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

void SightLogoPainter::paint(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const QPointF c(w / 2, h / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    const QPen goldPen = roundPen(AppPalette::accent, 2.2);
    painter.setPen(goldPen);
    painter.drawEllipse(c, 0.34 * w, 0.34 * w);

    // QPainterPath counts angles counter-clockwise, so the clockwise screen angles change sign.
    const double r = 0.43 * w;
    const QRectF arcBox(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath arc;
    // Moves to the arc's start first; arcTo alone would join it to the path's origin with a line.
    // In Qt's angles it runs from 86.4 down to -43.2 degrees.
    arc.arcMoveTo(arcBox, -arcStartDegrees);
    arc.arcTo(arcBox, -arcStartDegrees, -arcSweepDegrees);
    painter.drawPath(arc);

    painter.drawLine(QPointF(w / 2, 1), QPointF(w / 2, 7));
    painter.drawLine(QPointF(w / 2, h - 1), QPointF(w / 2, h - 7));
    painter.drawLine(QPointF(1, h / 2), QPointF(7, h / 2));
    painter.drawLine(QPointF(w - 1, h / 2), QPointF(w - 7, h / 2));

    // A wider, slightly longer line under the next one leaves a border of (2.6 - 1.7) / 2 = 0.45
    // on either side.
    painter.setPen(roundPen(AppPalette::stagePlate, 2.6));
    painter.drawLine(QPointF(0.18 * w, 0.82 * h), QPointF(0.82 * w, 0.18 * h));
    painter.setPen(roundPen(AppPalette::info, 1.7));
    painter.drawLine(QPointF(0.2 * w, 0.8 * h), QPointF(0.8 * w, 0.2 * h));

    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::accent);
    painter.drawEllipse(c, 2.8, 2.8);
    painter.restore();
}

} // namespace velkor
