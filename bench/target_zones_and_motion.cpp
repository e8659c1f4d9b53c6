// Cost of the per-shot zone lookup on a custom target (64 zones, the last a 32-corner polygon, so every zone is
// tested) and of the per-frame position of a target on a 16-waypoint path.
#include <benchmark/benchmark.h>

#include "targets/custom_target_rules.h"
#include "targets/scene_target_motion.h"

#include <cmath>

using namespace velkor;

namespace {

CustomTargetRules worstCaseRules()
{
    CustomTargetRules rules;
    for (int i = 0; i < 63; ++i) {
        CustomTargetZone zone;
        zone.name = QStringLiteral("strefa");
        zone.shape = i % 2 ? CustomZoneShape::ellipse : CustomZoneShape::rectangle;
        zone.bounds = {0.0, 0.0, 0.05, 0.05};
        rules.zones.append(zone);
    }
    CustomTargetZone polygon;
    polygon.name = QStringLiteral("wielokąt");
    polygon.shape = CustomZoneShape::polygon;
    for (int i = 0; i < 32; ++i) {
        const double angle = 6.283185307179586 * i / 32;
        polygon.vertices.append(QPointF(0.5 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle)));
    }
    polygon.bounds = CustomTargetZone::polygonBounds(polygon.vertices);
    rules.zones.append(polygon);
    return rules;
}

void zoneAtWorstCase(benchmark::State &state)
{
    const CustomTargetRules rules = worstCaseRules();
    const QPointF point(0.6, 0.55);
    for (auto _ : state)
        benchmark::DoNotOptimize(rules.zoneAt(point));
}
BENCHMARK(zoneAtWorstCase);

void positionAtSixteenWaypoints(benchmark::State &state)
{
    SceneTargetMotion motion;
    for (int i = 0; i < 16; ++i)
        motion.waypoints.append(QPointF(i / 16.0, 1.0 - i / 16.0));
    motion.seconds = 7.0;
    motion.loop = true;
    motion.pingPong = true;
    double t = 0.0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        benchmark::DoNotOptimize(motion.positionAt(QPointF(0.5, 0.5), t));
    }
}
BENCHMARK(positionAtSixteenWaypoints);

} // namespace

BENCHMARK_MAIN();
