#include "qualification/qit99_geometry.h"

#include "targets/target_geometry.h"
#include "training/training_timer_settings.h"

#include <cmath>

namespace velkor {

namespace {

std::array<QPointF, Qit99Geometry::outlineGridCorners.size()> normalisedCorners()
{
    std::array<QPointF, Qit99Geometry::outlineGridCorners.size()> corners;
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = Qit99Geometry::gridPoint(Qit99Geometry::outlineGridCorners[i].x(),
                                              Qit99Geometry::outlineGridCorners[i].y());
    return corners;
}

// Built once: scoring runs on every shot and the painter on every frame.
const QPainterPath &outlinePath()
{
    static const QPainterPath path = TargetGeometry::polygon(normalisedCorners());
    return path;
}

// Pixels per metre of the board as seen from the shooter's place.
double pixelsPerMetre(QSizeF size, const TrainingTimerSettings &settings, double distance)
{
    return (settings.shooterDistanceMeters / distance) * (size.width() / settings.imageWidthMeters);
}

} // namespace

QPainterPath Qit99Geometry::scoringPath()
{
    return outlinePath();
}

bool Qit99Geometry::isScoring(QPointF point)
{
    return TargetGeometry::contains(outlinePath(), point);
}

QRectF Qit99Geometry::board(QSizeF size, const TrainingTimerSettings &settings, double distance)
{
    const double k = pixelsPerMetre(size, settings, distance);
    const double width = boardWidthMetres * k;
    const double height = boardHeightMetres * k;
    return {size.width() / 2 - width / 2, size.height() / 2 - height / 2, width, height};
}

bool Qit99Geometry::fits(QSizeF size, const TrainingTimerSettings &settings, double distance)
{
    const QRectF rect = board(size, settings, distance);
    // A negative distance or image width gives a board of negative size, whose edges would pass every margin test
    // the wrong way round.
    if (!(rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.width()) && std::isfinite(rect.height())))
        return false;
    return rect.top() >= topMargin && rect.bottom() <= size.height() - bottomMargin && rect.left() >= sideMargin
        && rect.right() <= size.width() - sideMargin;
}

} // namespace velkor
