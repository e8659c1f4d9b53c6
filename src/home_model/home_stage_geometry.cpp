#include "home_model/home_stage_geometry.h"

#include "targets/motion_speed_definition.h"
#include "targets/target_scoring_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {
namespace {

// Seconds a NATURA target stays hidden after a hit.
constexpr double natureClearSeconds = 0.85;

// The speed factor the NATURA walk is tuned to ("Średnio").
constexpr double natureReferenceSpeed = 0.18;

// The moving object is placed by the same corner offset from its path's centre whatever its size.
constexpr QPointF movingObjectCornerOffset{76.0, 104.0};

// A remainder in 0..m-1 also for a negative value.
long long nonNegativeMod(long long value, long long m)
{
    const long long r = value % m;
    return r < 0 ? r + m : r;
}

// The NATURA show cycles of target `index` at run time `t`: each target runs its own cycle length, offset from
// the others, and within each cycle shows for a span that changes from cycle to cycle.
struct NatureTiming {
    long long cycle = 0; // n
    double phase = 0.0;  // seconds into the cycle, 0 <= phase < length
    double showSpan = 0.0;

    NatureTiming(double t, int index)
    {
        const double u = t + 1.17 * index;
        const double length = 4.8 + 0.65 * nonNegativeMod(index, 3);
        const double n = std::floor(u / length);
        cycle = static_cast<long long>(n);
        phase = std::clamp(u - n * length, 0.0, std::nextafter(length, 0.0));
        showSpan = 2.6 + static_cast<double>((13 * cycle + 11 * index) & 15) / 10.0;
    }
};

double speedFactorAt(int index)
{
    const QList<MotionSpeedDefinition> &speeds = MotionSpeedDefinition::catalogue();
    return speeds.at(std::clamp<qsizetype>(index, 0, speeds.size() - 1)).speedFactor;
}

// The type of a placed target (its index clamped to the list), or nullptr when there are no types at all.
const TargetTypeDefinition *typeOf(const ProjectionStageInputs &inputs, const StageTargetInstance &target)
{
    if (inputs.targetTypes.isEmpty())
        return nullptr;
    return &inputs.targetTypes.at(std::clamp<qsizetype>(target.targetTypeIndex, 0, inputs.targetTypes.size() - 1));
}

} // namespace

double targetScaleForDistance(const ProjectionStageInputs &inputs, QSizeF size, double distanceMeters)
{
    // The height of a 16:9 picture of that diagonal.
    const double screenHeightMeters = inputs.screenDiagonalInches * 0.0254 * 9.0 / std::sqrt(337.0);
    // 290 natural units of a target stand for 0.76 m seen from the shooter's place.
    const double scale =
        size.height() * (inputs.shooterDistanceMeters * 0.76 / distanceMeters) / screenHeightMeters / 290.0;
    return std::clamp(scale, 0.42, 2.2) * inputs.targetZoom;
}

QRectF stageTargetRect(const StageTargetInstance &target, TargetKind kind, QSizeF size, double scale)
{
    const QSizeF natural = TargetScoringEngine::naturalSize(kind);
    const double width = natural.width() * scale * target.widthScale;
    const double height = natural.height() * scale * target.heightScale;
    const QPointF centre(target.position.x() * size.width(), target.position.y() * size.height());
    return {centre.x() - width / 2.0, centre.y() - height / 2.0, width, height};
}

bool isNatureScenario(const StageConfiguration &scenario)
{
    return scenario.name.compare(QLatin1String("NATURA"), Qt::CaseInsensitive) == 0;
}

StageTargetInstance animatedStageTarget(const ProjectionStageInputs &inputs, const StageTargetInstance &target,
                                        int index)
{
    StageTargetInstance placed = target;
    if (!inputs.running)
        return placed;
    const double t = inputs.elapsedSeconds;

    if (target.motion) {
        placed.position = target.motion->positionAt(target.position, t);
        return placed;
    }

    if (isNatureScenario(inputs.scenario)) {
        const NatureTiming timing(t, index);
        const int hits = natureTargetHitCount(inputs, index);
        const double speed = speedFactorAt(inputs.motionSpeedIndex);
        const long long e = 19 * timing.cycle + 23LL * hits + 31LL * index;
        const double progress = std::clamp(timing.phase / timing.showSpan * (speed / natureReferenceSpeed) *
                                               (static_cast<double>(nonNegativeMod(e, 45)) / 100.0 + 0.84),
                                           0.0, 1.12);
        // The walking direction alternates from cycle to cycle.
        const bool leftward = nonNegativeMod(timing.cycle + index, 2) == 1;
        const double x = std::clamp(leftward ? 1.08 - 1.18 * progress : 1.18 * progress - 0.08, 0.02, 0.98);
        // Farther targets stand higher on the picture.
        const int depth = static_cast<int>((7 * timing.cycle + 5LL * hits + 3LL * index) & 15);
        const double y = std::clamp(0.83 - 0.018 * depth, 0.5, 0.84);
        placed.position = {x, y};
        placed.distanceIndex = depth + 10;
        return placed;
    }

    const TargetTypeDefinition *type = typeOf(inputs, target);
    if (inputs.scenario.category != QLatin1String("SYTUACYJNE") || (type && type->isObstacleOnly()))
        return placed;
    const double a = t * (0.11 * index + 0.85) + 1.7 * index;
    const double extra = inputs.scenario.reactionMode == QLatin1String("standard") ? 0.012 * std::sin(0.65 * a)
                                                                                   : 0.028 * std::sin(1.25 * a);
    placed.position = {std::clamp(target.position.x() + 0.018 * std::sin(a) + extra, 0.04, 0.96),
                          std::clamp(target.position.y() + 0.006 * std::sin(0.55 * a), 0.28, 0.86)};
    return placed;
}

bool isNatureTargetVisible(const ProjectionStageInputs &inputs, int index)
{
    if (!inputs.running || !isNatureScenario(inputs.scenario))
        return true;
    if (isStageTargetCleared(inputs, index))
        return false;
    const NatureTiming timing(inputs.elapsedSeconds, index);
    return nonNegativeMod(29 * timing.cycle + 17LL * index, 100) < 76 && timing.phase < timing.showSpan;
}

bool isStageTargetCleared(const ProjectionStageInputs &inputs, int index)
{
    if (!isNatureScenario(inputs.scenario))
        return false;
    // The rows are newest first: the first hit found is the last one.
    const auto last = std::find_if(inputs.shotRows.begin(), inputs.shotRows.end(), [&](const ShotRow &row) {
        return row.isHit && row.stageTargetIndex == index;
    });
    return last != inputs.shotRows.end() && inputs.elapsedSeconds - last->time < natureClearSeconds;
}

int natureTargetHitCount(const ProjectionStageInputs &inputs, int index)
{
    return static_cast<int>(std::count_if(inputs.shotRows.begin(), inputs.shotRows.end(), [&](const ShotRow &row) {
        return row.isHit && row.stageTargetIndex == index;
    }));
}

bool isPersistentCoverTarget(const ProjectionStageInputs &inputs, int index)
{
    if (index < 0 || index >= inputs.stageTargets.size())
        return false;
    const TargetTypeDefinition *type = typeOf(inputs, inputs.stageTargets.at(index));
    return type && type->isObstacleOnly();
}

bool isStageTargetShown(const ProjectionStageInputs &inputs, int index)
{
    if (isPersistentCoverTarget(inputs, index))
        return true;
    return inputs.visibleTargetIndexes.contains(index) && isNatureTargetVisible(inputs, index);
}

QPointF movingTargetPosition(QSizeF size, int pathIndex, double speedFactor, int delaySeconds, int repeats, double t)
{
    const double w = size.width(), h = size.height();
    double phase = 0.0;
    if (speedFactor > 0.0) {
        // A negative pass count is no pass at all.
        const double runTime = std::clamp(t - delaySeconds, 0.0, std::max(repeats, 0) / speedFactor);
        phase = std::numbers::pi * speedFactor * runTime;
    }
    QPointF centre(0.68 * w, 0.48 * h);
    switch (std::clamp(pathIndex, 0, 2)) {
    case 0: // "Lewo-prawo"
        centre.rx() += 0.12 * w * std::sin(2 * phase);
        break;
    case 1: // "Góra-dół"
        centre.ry() += 0.12 * h * std::sin(2 * phase);
        break;
    default: // "Ósemka"
        centre += QPointF(0.12 * w * std::sin(2 * phase), 0.12 * h * std::sin(4 * phase));
        break;
    }
    return centre - movingObjectCornerOffset;
}

QPointF stageMovingObjectTopLeft(const ProjectionStageInputs &inputs, QSizeF size)
{
    return movingTargetPosition(size, inputs.motionPathIndex, speedFactorAt(inputs.motionSpeedIndex),
                                inputs.motionDelaySeconds, inputs.motionRepeatCount, inputs.elapsedSeconds);
}

} // namespace velkor
