// The parking scene at 1920×1080 on the bundled pictures, with the opponent fully shown and all three pedestrians
// walking: each frame of a run repaints the targets layer (the opponent with its blurred shadow and label, three
// two-frame cross-fades with their shadows and labels, markers and leaves); each shot walks the pedestrians and the
// opponent's mask.
#include "parking/parking_assets.h"
#include "parking/parking_model.h"
#include "parking/parking_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

const ParkingAssets &assets()
{
    static const ParkingAssets loaded = ParkingAssets::decodeAll(true, &ParkingAssets::decodeAsset);
    return loaded;
}

// A live run a few seconds in, the opponent shown.
std::unique_ptr<ParkingModel> shownOpponent()
{
    auto model = std::make_unique<ParkingModel>(assets().walkerMasks, true, assets().opponentMask, std::mt19937(3));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model->beginOnSignal();
    model->advance(fullHd, 3.0);
    while (model->visibility() < ParkingModel::fullyShown)
        model->advance(fullHd, 1.0 / 60);
    model->shoot(QPointF(1900, 20), fullHd); // one fading miss marker
    return model;
}

void BM_ParkingTargetsFrame(benchmark::State &state)
{
    auto model = shownOpponent();
    ParkingTargetsPainter painter(*model, assets(), false);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        model->advance(fullHd, 1e-4); // the next frame's poses
    }
    state.counters["labels"] = static_cast<double>(painter.labels().size());
}

void BM_ParkingShotHitTest(benchmark::State &state)
{
    auto model = shownOpponent();
    const QPointF aim = model->board(fullHd).center();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->targetAt(aim, fullHd));
}

} // namespace

BENCHMARK(BM_ParkingTargetsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParkingShotHitTest)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
