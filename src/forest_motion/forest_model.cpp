/*
 * Derives the walk from the scene clock: walkTime gives the active boar's seconds of walking, pose
 * turns them into a place and a frame, and cover supplies the foreground for the same moment. A
 * shot goes from shoot to targetAt, which tests it against that pose and cover. A hit freezes the
 * pose, stamps the fall time, which moves active() on, and sets the next start in the future.
 */
#include "forest_motion/forest_model.h"

#include "forest_motion/forest_cover.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr double coverTicksPerSecond = 30;

bool insideScene(QPointF point, QSizeF size)
{
    // Written so that a point that is not a number is outside.
    return point.x() >= 0 && point.x() < size.width() && point.y() >= 0 && point.y() < size.height();
}

} // namespace

ForestModel::ForestModel(ForestMask mask)
    : m_mask(std::move(mask))
{
    m_motion = true;
}

int ForestModel::active() const
{
    for (int boar = 0; boar < boarCount; ++boar) {
        if (!m_fallTimes[static_cast<std::size_t>(boar)])
            return boar;
    }
    return -1;
}

double ForestModel::walkTime() const
{
    // The later of the two starts counts, and the outer max holds the time at 0 until then: starts
    // at 5 and 3 + 3 give 1 s at clock 7.
    return std::max(0.0, m_completedAt.value_or(m_clock) - std::max(m_walkStart, m_runStart + m_leadIn));
}

ForestPose ForestModel::pose(int boar, QSizeF size) const
{
    if (boar >= 0 && boar < boarCount && m_frozen[static_cast<std::size_t>(boar)])
        return *m_frozen[static_cast<std::size_t>(boar)];

    const double width = size.width();
    const double height = size.height();
    const bool odd = boar % 2 != 0;
    // The pace scales the whole walk so far, so changing it in mid-walk shifts the boar at once.
    const double walked = m_motion ? walkTime() * m_speed : 0;
    // Out from the centre to beyond the right edge, back to beyond the left edge and in to the centre again.
    const double round = std::fmod(0.75 + 0.12 * walked, 3.0);
    // The branches meet at x = 1.25 (round 1.5) and x = −0.25 (round wrapping from 3 to 0), so the
    // boar never jumps. At walked = 5, round is 1.35 and x is 1.10.
    const bool outward = round < 1.5;
    double x = outward ? round - 0.25 : 2.75 - round;

    ForestPose pose;
    if (m_motion) {
        pose.direction = (outward ? 1 : -1) * (odd ? -1 : 1);
        if (odd)
            x = 1 - x; // odd boars set out to the left
    } else {
        pose.direction = odd ? -1 : 1;
        x = 0.51;
    }
    const double depth = 0.5 + 0.5 * std::sin(1.7 * boar);
    pose.size = std::min((0.23 + 0.07 * depth) * width, 0.4 * height) * m_targetScale;
    // Taking off 0.35 of the size keeps the ground line at 0.7 to 0.78 of the height at any scale;
    // the painter puts the shadow at that same offset.
    pose.position = QPointF(x * width, height * (0.7 + 0.08 * depth) - 0.35 * pose.size);
    if (m_motion) {
        // The legs run through the eight frames once every 0.8 × size pixels of travel.
        const double strides = pose.size > 0 ? 0.12 * walked * width / (0.8 * pose.size) : 0;
        // 3 × boar starts the boars on different frames: boar 1 sets out on frame 3.
        pose.frame = static_cast<int>((3 * boar + static_cast<long long>(std::floor(8 * strides))) % 8);
    }
    return pose;
}

const std::vector<QPainterPath> &ForestModel::cover(QSizeF size) const
{
    const int tick = m_motion ? static_cast<int>(std::floor(m_clock * coverTicksPerSecond)) : 0;
    // Within one tick the painter and the hit test get the same kept paths, which also keeps the
    // painter's comparisons cheap.
    if (m_coverTick != tick || m_coverSize != size || m_coverPaths.empty()) {
        m_coverPaths = forestCover(size, tick / coverTicksPerSecond);
        m_coverSize = size;
        m_coverTick = tick;
    }
    return m_coverPaths;
}

void ForestModel::changeSpeed(double delta)
{
    // std::clamp would let a NaN through, and it would then stay in m_speed.
    if (std::isfinite(delta))
        m_speed = std::clamp(m_speed + delta, minimumSpeed, maximumSpeed);
    notifyListeners();
}

void ForestModel::reset(const ResetOptions &options)
{
    m_walkStart = m_clock;
    m_frozen.fill(std::nullopt);
    ArenaModel::reset(options);
}

void ForestModel::beginOnSignal()
{
    // The walk restarts from the centre with the run; the base notifies.
    m_walkStart = m_clock;
    ArenaModel::beginOnSignal();
}

std::optional<int> ForestModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots() || m_clock < m_walkStart || !insideScene(point, size))
        return std::nullopt;
    const int boar = active();
    if (boar < 0)
        return std::nullopt;
    for (const QPainterPath &path : cover(size)) {
        if (path.contains(point))
            return std::nullopt;
    }
    const ForestPose p = pose(boar, size);
    // Undoes the mirror: at size 200 and direction −1, a point 50 right of the centre has u =
    // 0.25.
    const QPointF local = p.local(point);
    if (!m_mask.contains(p.frame, local.x(), local.y()))
        return std::nullopt;
    return boar;
}

std::optional<int> ForestModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;

    const std::optional<int> target = targetAt(point, size);
    // Read before a hit moves m_walkStart, which would make it 0.
    const double walked = walkTime();
    ArenaShot &shot = recordShot(target, options);
    if (target) {
        shot.reactionTime = walked;
        const auto slot = static_cast<std::size_t>(*target);
        // Must come before m_walkStart changes, or the boar would freeze back at the centre.
        m_frozen[slot] = pose(*target, size);
        m_fallTimes[slot] = m_clock;
        m_walkStart = m_clock + nextBoarDelay;
        // Sees the fall time stamped above, so it is true right at the last hit.
        if (active() < 0)
            m_completedAt = m_clock;
    }
    addMarker(point, target.has_value());
    notifyListeners();
    return target;
}

void ForestModel::takeDemonstrationShot(QSizeF size)
{
    const int boar = active();
    if (boar < 0 || m_clock < m_walkStart || walkTime() <= demonstrationShotAfter)
        return;
    // A boar whose centre is hidden by the ferns is shot as soon as its centre is clear.
    const QPointF centre = center(boar, size);
    // Tested first because shoot records misses too; a hidden centre is simply tried again on a
    // later call.
    if (targetAt(centre, size) == boar)
        shoot(centre, size, {.automatic = true, .source = QStringLiteral("demo")});
}

QString ForestModel::modeLabel() const
{
    if (!m_motion)
        return QStringLiteral("Statyczne");
    return QStringLiteral("Przejście / tempo ") + formatFixed(m_speed, 2) + QStringLiteral("×");
}

QString ForestModel::sceneName() const
{
    return QStringLiteral("Forest Motion");
}

} // namespace velkor
