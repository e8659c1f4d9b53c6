/*
 * Paints the figure from back to front: shadow, body, head, body outline, then the aim ring and
 * cross. The shapes are placed by fractions of the given size and stretch with it, while line
 * widths, the shadow's offset and the cross arms stay fixed. The painter's state is saved first
 * and restored at the end.
 */
#include "targets/silhouette_target_painter.h"

#include "platform/app_palette.h"
#include "targets/target_materials.h"

#include <QPainter>
#include <QPainterPath>

namespace velkor {

void SilhouetteTargetPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The two sides mirror each other about x = 0.5: 0.25 pairs with 0.75, 0.18 with 0.82 and 0.2
    // with 0.8. Change both of a pair to keep the figure even.
    QPainterPath body(QPointF(0.5 * w, 0.19 * h));
    body.cubicTo(QPointF(0.25 * w, 0.26 * h), QPointF(0.18 * w, 0.48 * h), QPointF(0.2 * w, 0.82 * h));
    body.lineTo(QPointF(0.8 * w, 0.82 * h));
    body.cubicTo(QPointF(0.82 * w, 0.48 * h), QPointF(0.75 * w, 0.26 * h), QPointF(0.5 * w, 0.19 * h));
    body.closeSubpath();

    drawBlurredShape(painter, body, QPointF(8, 8), 12, figureShadowColor);
    const QColor fill = QColor::fromRgba(0xFF2B343A);
    painter.fillPath(body, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Both radii come from the width, so the head stays round in any box. In 200 × 400 it is
    // centred at (100, 52) with radius 32 and reaches down to 84, over the body's top at 76.
    painter.drawEllipse(QPointF(0.5 * w, 0.13 * h), 0.16 * w, 0.16 * w);
    painter.strokePath(body, QPen(QColor::fromRgba(0xFFBFC9CE), 2));

    const QPointF centre(0.5 * w, 0.5 * h);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppPalette::withAlpha(AppPalette::accent, 0x66), 2));
    painter.drawEllipse(centre, 0.18 * w, 0.18 * w);
    QPen cross(AppPalette::withAlpha(AppPalette::accent, 0x99), 2);
    // Qt's default square cap would lengthen each arm by half the pen's width, to 19 instead of
    // 18.
    cross.setCapStyle(Qt::FlatCap);
    painter.setPen(cross);
    painter.drawLine(centre - QPointF(18, 0), centre + QPointF(18, 0));
    painter.drawLine(centre - QPointF(0, 18), centre + QPointF(0, 18));
    painter.restore();
}

} // namespace velkor
