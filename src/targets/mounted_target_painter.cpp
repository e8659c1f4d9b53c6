/*
 * Draws the stand with antialiasing and leaves the painter's state as it was.
 */
#include "targets/mounted_target_painter.h"

#include "targets/target_materials.h"

#include <QPainter>

namespace velkor {

void MountedTargetPainter::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A box 200 high puts the ground line at 256, so clipping to the box would cut the stand off.
    drawTargetStand(painter, QRectF(QPointF(0, 0), size), groundLine * size.height());
    painter.restore();
}

} // namespace velkor
