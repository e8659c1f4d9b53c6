#pragma once

// Where the beams and feet SportTargetsPainter draws reach, shadows and blur included.

#include "scene_kit/covering_rect.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace velkor {

// A beam `width` wide with its shadow (2, 3) below right and its highlight (1, 1) above left; flat caps.
inline QRect beamArea(QPointF from, QPointF to, double width)
{
    const double reach = width / 2 + 2;
    return covering(QRectF(from, to).normalized().adjusted(-reach, -reach, reach + 2, reach + 3));
}

// A steel foot `width` wide at `point`: its bar and the blurred oval (three widths wide, 4 px sigma) under it.
inline QRect footArea(QPointF point, double width)
{
    const double blur = 12;
    return covering(QRectF(QPointF(point.x() - 1.3 * width - blur - 1, point.y() - 0.2 * width - 8),
                           QPointF(point.x() + 1.7 * width + blur + 3, point.y() + 0.2 * width + 4 + blur + 1)));
}

} // namespace velkor
