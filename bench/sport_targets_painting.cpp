// Painting the duel's steel at 1920×1080, as the host does on every frame: twelve plates (each with 45 scratches
// clipped to its outline), twelve posts with blurred feet, the lane labels and the score.
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

void BM_SportDuelTargetsFrame(benchmark::State &state)
{
    SportModel model(SportKind::duel, SportSettings{}, SportModel::defaultAdaptiveInterval, 3);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    model.advance(fullHd, 0.1); // before the rival's first hit: every plate stands
    SportSceneTargetsPainter painter(model, false);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(Qt::transparent);
        state.ResumeTiming();
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_SportDuelTargetsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
