#include "stage_view/low_light_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velkor {

namespace {

const QColor veil = QColor::fromRgba(0xB9000000);

} // namespace

QPointF LowLightPainter::spotCentre(QPointF focus, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    return {std::clamp(focus.x(), 0.18 * w, 0.82 * w), std::clamp(focus.y(), 0.2 * h, 0.78 * h)};
}

double LowLightPainter::spotRadius(QSizeF size)
{
    return 0.34 * std::min(size.width(), size.height());
}

void LowLightPainter::paint(QPainter &painter, QSizeF size) const
{
    // The veil is the stage's rectangle with the disc cut out (odd-even fill), drawn in one pass: the stage shows
    // through the spot undimmed with an anti-aliased edge, and no full-size layer is allocated on every frame.
    const QPointF c = spotCentre(focus, size);
    const double r = spotRadius(size);
    QPainterPath shape;
    shape.setFillRule(Qt::OddEvenFill);
    shape.addRect(QRectF(QPointF(0, 0), size));
    shape.addEllipse(c, r, r);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(veil);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace velkor
