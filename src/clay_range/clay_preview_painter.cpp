/*
 * Draws two fixed discs, placed by fractions of the width and height but sized by the height
 * alone.
 */
#include "clay_range/clay_preview_painter.h"

#include "clay_range/clay_targets_painter.h"

namespace velkor {

void ClayPreviewPainter::paint(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    ClayTargetsPainter::disc(painter, QPointF(0.35 * w, 0.32 * h), 0.044 * h, -0.2);
    ClayTargetsPainter::disc(painter, QPointF(0.65 * w, 0.42 * h), 0.035 * h, 0.3);
}

} // namespace velkor
