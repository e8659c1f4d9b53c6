/*
 * Places the six targets and decides which one a shot hits, computing everything on demand from
 * the run time and the scene size. motionTime drives angle and facing, center adds the sideways
 * movement of the moment, and outline joins place, tilt, width, rise and fall into one polygon.
 * targetAt tests shots against those same polygons, so the hit area follows the pose at the moment
 * of the call.
 */
#include "dynamic_sport/dynamic_sport_model.h"

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

// Horizontal centres as fractions of the scene width, read with an index that was checked only
// against plateCount, so there must be an entry for every plate.
constexpr std::array<double, 6> baseX{0.19, 0.29, 0.46, 0.55, 0.72, 0.85};
bool validTarget(int index)
{
    return index >= 0 && index < SteelArenaModel::plateCount;
}

bool swinging(int index)
{
    return index == 2 || index == 3;
}

bool turning(int index)
{
    return index == 0 || index == 1;
}

bool travelling(int index)
{
    return index == 4 || index == 5;
}

} // namespace

DynamicSportModel::DynamicSportModel()
{
    m_motion = true;
}

double DynamicSportModel::motionTime() const
{
    if (m_awaitSignal || m_clock - m_runStart < m_leadIn)
        return 0;
    // Once m_completedAt is set it replaces the clock, which freezes the pose: with a start at 10,
    // a lead-in of 3 and completion at 25, the result stays 12 however far the clock runs.
    return std::max(0.0, m_completedAt.value_or(m_clock) - m_runStart - m_leadIn);
}

double DynamicSportModel::targetHeight(QSizeF size) const
{
    // The tighter scene side decides: at scale 1, 1600 × 900 gives min(171, 224) = 171, while 900
    // × 1600 gives min(304, 126) = 126.
    return std::min(0.19 * size.height(), 0.14 * size.width()) * m_targetScale;
}

double DynamicSportModel::angle(int index) const
{
    if (!m_motion || !swinging(index))
        return 0;
    return 0.32 * std::sin(1.6 * motionTime() + index);
}

double DynamicSportModel::facing(int index) const
{
    if (!m_motion || !turning(index))
        return 1;
    // The inner bracket runs from 0 to 1, so the factor stays between 0.22 and 1.
    return 0.22 + 0.78 * (0.5 + 0.5 * std::cos(1.45 * motionTime() + 1.8 * index));
}

QPointF DynamicSportModel::center(int index, QSizeF size) const
{
    if (!validTarget(index))
        return {};
    const double t = motionTime();
    double shift = 0;
    double lift = 0;
    if (m_motion && swinging(index)) {
        shift = 0.048 * std::sin(1.6 * t + index);
        lift = 0.16 * (1 - std::cos(angle(index)));
    } else if (m_motion && travelling(index)) {
        shift = 0.065 * std::sin(1.3 * t + index);
    }
    const double row = index % 2 == 0 ? 0.46 : 0.64;
    return {size.width() * (baseX[static_cast<std::size_t>(index)] + shift), size.height() * (row + lift)};
}

QRectF DynamicSportModel::cover(QSizeF size) const
{
    return QRectF(0.777 * size.width(), 0.35 * size.height(), 0.033 * size.width(), 0.43 * size.height());
}

QPainterPath DynamicSportModel::outline(int index, QSizeF size) const
{
    QPainterPath path;
    if (!validTarget(index))
        return path;
    const QPointF c = center(index, size);
    const double h = targetHeight(size);
    const double f = std::clamp(std::abs(facing(index)), 0.045, 1.0);
    const double down = fall(index);
    const double drop = (1 - reveal(index)) * h;
    const double a = angle(index);
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(silhouette.size()));
    for (const QPointF &p : silhouette) {
        const double x = p.x() * h * f;
        const double y = p.y() * h * (1 - 0.9 * down);
        // The point is squeezed first, then tilted, then moved. DynamicTargetsPainter::facePose
        // builds its transform from the same factors, so a change here must be made there too, or
        // shots will no longer match the picture.
        polygon << QPointF(c.x() + x * cosA - y * sinA, c.y() + x * sinA + y * cosA + drop + 0.6 * h * down);
    }
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

std::optional<int> DynamicSportModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots() || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    // The cover stops a shot whatever stands behind it.
    if (cover(size).contains(point))
        return std::nullopt;
    // Targets are painted from 0 upwards, so searching from the last one finds the topmost where
    // outlines overlap.
    for (int i = plateCount - 1; i >= 0; --i) {
        // A target stops counting as soon as it has a fall time, even while it is still visibly
        // sinking, and does not count before it has fully risen.
        if (m_fallTimes[static_cast<std::size_t>(i)] || reveal(i) < 1)
            continue;
        if (outline(i, size).contains(point))
            return i;
    }
    return std::nullopt;
}

QString DynamicSportModel::sceneName() const
{
    return QStringLiteral("Dynamic Sport");
}

QString DynamicSportModel::modeLabel() const
{
    return m_motion ? QStringLiteral("Sekwencja dynamiczna") : QStringLiteral("Statyczne");
}

} // namespace velkor
