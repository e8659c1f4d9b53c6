// Cost of hit-testing one laser shot on the projection stage with 100 placed targets: the laser road has 1 ms for
// a shot, and the hit test must stay well inside 50 µs of it (median). Shots fall anywhere on the stage; the hit
// share counts those that stop at a target. Heap allocations per shot are counted: the hit test should make none.
#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "home/built_in_catalogues.h"
#include "home/shot_input.h"

#include <QImage>

#include <atomic>
#include <random>
#include <vector>

using namespace velkor;
using velkor::bench::allocations;

namespace {

const QString pictureSource = QStringLiteral("pictures/bench-target.png");
const QSizeF stageSize(1920, 1080);

const TargetAlphaMaskCache &masks()
{
    static TargetAlphaMaskCache *const cache = [] {
        auto *c = new TargetAlphaMaskCache;
        QImage image(320, 240, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 40; y < 200; ++y)
            for (int x = 60; x < 260; ++x)
                image.setPixelColor(x, y, Qt::gray);
        c->insert(pictureSource, TargetAlphaMask::fromImage(image));
        return c;
    }();
    return *cache;
}

enum Stage { plainStage, natureStage, situationalStage };

// 100 targets on a 10 × 10 grid, of paper, steel, silhouette, obstacle and picture types in turn, all visible, and
// the moving object on.
ProjectionStageInputs hundredTargets(Stage kind)
{
    ProjectionStageInputs inputs;
    inputs.targetTypes = builtInTargetTypes();
    TargetTypeDefinition picture;
    picture.imageSource = pictureSource;
    inputs.targetTypes.append(picture);
    const int typeCycle[] = {0, 3, 6, 7, static_cast<int>(inputs.targetTypes.size()) - 1};
    inputs.distanceOptions = shootingDistances();
    for (int i = 0; i < 100; ++i) {
        StageTargetInstance target;
        target.targetTypeIndex = typeCycle[i % 5];
        target.distanceIndex = (i * 7) % 26;
        target.gongIndex = i % 3;
        target.position = {0.05 + 0.1 * (i % 10), 0.05 + 0.1 * (i / 10)};
        inputs.stageTargets.append(target);
        inputs.visibleTargetIndexes.append(i);
    }
    inputs.running = kind != plainStage;
    inputs.elapsedSeconds = 12.5;
    if (kind == natureStage) {
        inputs.scenario.name = QStringLiteral("NATURA");
        for (int s = 0; s < 60; ++s) {
            ShotRow row;
            row.time = 12.0 - 0.2 * s;
            row.isHit = s % 2 == 0;
            row.stageTargetIndex = (s * 13) % 100;
            inputs.shotRows.append(row);
        }
    }
    if (kind == situationalStage)
        inputs.scenario.category = QStringLiteral("SYTUACYJNE");
    return inputs;
}

const std::vector<QPointF> &shotPoints()
{
    static const std::vector<QPointF> points = [] {
        std::mt19937 random(27);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<QPointF> p(512);
        for (QPointF &point : p)
            point = {unit(random), unit(random)};
        return p;
    }();
    return points;
}

void shotAtHundredTargets(benchmark::State &state)
{
    const ProjectionStageInputs inputs = hundredTargets(static_cast<Stage>(state.range(0)));
    const char *const labels[] = {"before the run", "NATURA running, 60 shots", "SYTUACYJNE running"};
    state.SetLabel(labels[state.range(0)]);
    const TargetAlphaMaskCache &cache = masks();
    const std::vector<QPointF> &points = shotPoints();
    std::size_t i = 0;
    long long hits = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        const ShotInput shot = shotAt(inputs, points[i], stageSize, cache);
        hits += shot.stageTargetIndex.has_value() || shot.attachment == ShotAttachment::movingObject;
        benchmark::DoNotOptimize(shot);
        i = (i + 1) % points.size();
    }
    state.counters["allocs_per_shot"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["hit_share"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(shotAtHundredTargets)
    ->DenseRange(plainStage, situationalStage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
