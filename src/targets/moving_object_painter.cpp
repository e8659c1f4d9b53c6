/*
 * Draws the object that crosses a stage, choosing the drawing by its kind. A person is left
 * entirely to the silhouette painter; the animal and the vehicle are built here from shapes placed
 * as fractions of the given size. Both lay down a blurred shadow first, then fills, then outlines.
 * They change the pen and brush freely, because paint saves and restores the painter around them.
 */
#include "targets/moving_object_painter.h"

#include "targets/silhouette_target_painter.h"
#include "targets/target_materials.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velkor {

namespace {

const QColor outlineColor = QColor::fromRgba(0xFFBFC9CE);

void paintAnimal(QPainter &painter, double w, double h)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.18 * w, 0.32 * h, 0.58 * w, 0.38 * h), 28, 28);
    QPainterPath head;
    // Both radii use the height, so the head stays round whatever the box's proportions.
    head.addEllipse(QPointF(0.82 * w, 0.38 * h), 0.16 * h, 0.16 * h);
    const QColor fill = QColor::fromRgba(0xFF38444A);

    drawBlurredShape(painter, body, QPointF(8, 8), 10, figureShadowColor);
    painter.fillPath(body, fill);
    painter.fillPath(head, fill);
    QPen legs(fill, 10);
    legs.setCapStyle(Qt::RoundCap);
    painter.setPen(legs);
    // Legs start inside the body, whose lower edge is at 0.7 h, so no gap shows, and lean left on
    // the way down. At 260 by 150 the first runs from (78, 96) to (67.6, 138).
    for (const double x : {0.3, 0.46, 0.62})
        painter.drawLine(QPointF(x * w, 0.64 * h), QPointF((x - 0.04) * w, 0.92 * h));
    const QPen outline(outlineColor, 2);
    painter.strokePath(body, outline);
    painter.strokePath(head, outline);
}

void paintVehicle(QPainter &painter, double w, double h)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.06 * w, 0.34 * h, 0.88 * w, 0.34 * h), 16, 16);
    QPainterPath cabin;
    // The cabin's base lies on the body's top edge at 0.34 h, so the two shapes meet.
    cabin.addPolygon(QPolygonF{QPointF(0.3 * w, 0.34 * h), QPointF(0.43 * w, 0.12 * h), QPointF(0.66 * w, 0.12 * h),
                               QPointF(0.78 * w, 0.34 * h)});
    cabin.closeSubpath();

    drawBlurredShape(painter, body, QPointF(8, 8), 12, figureShadowColor);
    painter.fillPath(body, QColor::fromRgba(0xFF26343B));
    painter.fillPath(cabin, QColor::fromRgba(0xFF33454D));
    const QPen outline(outlineColor, 2);
    painter.strokePath(body, outline);
    painter.strokePath(cabin, outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF101820));
    // Drawn last so that the wheels cover the body's lower edge: they span 0.59 h to 0.85 h, and
    // the body ends at 0.68 h.
    for (const double x : {0.27, 0.73})
        painter.drawEllipse(QPointF(x * w, 0.72 * h), 0.13 * h, 0.13 * h);
}

} // namespace

void MovingObjectPainter::paint(QPainter &painter, QSizeF size) const
{
    if (m_kind == MovingObjectKind::trainingPerson) {
        // Returns before save(), so there is nothing to restore on this path.
        SilhouetteTargetPainter().paint(painter, size);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_kind == MovingObjectKind::trainingAnimal)
        paintAnimal(painter, size.width(), size.height());
    else
        paintVehicle(painter, size.width(), size.height());
    painter.restore();
}

} // namespace velkor
