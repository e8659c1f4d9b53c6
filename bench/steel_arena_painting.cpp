// Painting the steel arena at 1920×1080: the plates layer is repainted on every frame of a run (six plates and the
// recent shots' rings and sparks), while the range behind them is painted once per view size and then reused.
#include "steel_arena/arena_environment_painter.h"
#include "steel_arena/arena_targets_painter.h"
#include "steel_arena/steel_arena_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

// A pendulum run with every plate up, two of them falling, and ten markers: five hits, five misses.
void prepareRun(SteelArenaModel &model)
{
    model.reset({.demonstration = false, .motion = true});
    model.advance(fullHd, 2.0);
    for (int k = 0; k < 5; ++k) {
        model.shoot(QPointF(150 + 300 * k, 900), fullHd);
        model.advance(fullHd, 0.02);
    }
    model.shoot(model.center(1, fullHd), fullHd);
    model.shoot(model.center(4, fullHd), fullHd);
    for (int k = 0; k < 3; ++k)
        model.shoot(model.center(1, fullHd) + QPointF(20 * k, 10), fullHd); // hits after the plate fell are misses
    model.advance(fullHd, 0.2);
}

void BM_ArenaTargetsFrame(benchmark::State &state)
{
    SteelArenaModel model;
    prepareRun(model);
    if (model.markers().size() != 10) {
        state.SkipWithError("the run does not hold ten markers");
        return;
    }
    ArenaTargetsPainter painter(model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Each frame paints over the last one: clearing the layer is the host's cost, not the painter's.
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The one-off cost of the range for a new view size. The blurred glows and shadows are kept by size in a shared
// cache, so each paint takes the next of 64 sizes a pixel apart: cycling through more than the cache holds, every
// paint blurs afresh, as the first paint at a new size does.
void BM_ArenaEnvironmentPerSize(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    ArenaEnvironmentPainter painter;
    QImage image(QSize(width + 64, height), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QSizeF size(width + step, height);
        step = (step + 1) % 64;
        QPainter p(&image);
        painter.paint(p, size);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_ArenaTargetsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ArenaEnvironmentPerSize)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
