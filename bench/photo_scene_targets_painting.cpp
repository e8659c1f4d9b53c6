// Painting the targets of the two photo-range scenes at 1920×1080, as on every frame of a run: the precision lab's
// board and fading paper with ten numbered holes and the group cross, and dynamic sport's six moving silhouettes
// with the cover and shot rings.
#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_targets_painter.h"
#include "precision_lab/precision_model.h"
#include "precision_lab/precision_target_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

template <class Painter, class Model>
void paintFrames(benchmark::State &state, Model &model, double dt)
{
    Painter painter(model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        model.advance(fullHd, dt);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The exposure mode 0.1 s into its cycle, the paper fading in: the translucent copy of the paper.
void BM_PrecisionTargetFrame(benchmark::State &state)
{
    PrecisionModel model;
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    model.advance(fullHd, 0.1);
    // Frames of next to no time keep the paper fading.
    paintFrames<PrecisionTargetPainter>(state, model, 1e-9);
}

// The fixed target with nine numbered holes and the group cross.
void BM_PrecisionTargetFrameWithHoles(benchmark::State &state)
{
    PrecisionModel model;
    model.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    model.beginOnSignal();
    const QPointF c = model.center(0, fullHd);
    const double r = model.radius(fullHd);
    for (int k = 0; k < 9; ++k)
        model.shoot(c + r * QPointF(0.4 * std::cos(k), 0.4 * std::sin(k)), fullHd);
    paintFrames<PrecisionTargetPainter>(state, model, 1.0 / 60);
}

void BM_DynamicTargetsFrame(benchmark::State &state)
{
    DynamicSportModel model;
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    model.advance(fullHd, 1.0);
    model.shoot(model.center(2, fullHd), fullHd);
    model.shoot(QPointF(100, 100), fullHd);
    model.advance(fullHd, 0.2);
    paintFrames<DynamicTargetsPainter>(state, model, 1.0 / 6000);
}

} // namespace

BENCHMARK(BM_PrecisionTargetFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrecisionTargetFrameWithHoles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DynamicTargetsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
