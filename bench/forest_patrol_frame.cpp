// One frame of the forest patrol at 1920×1080 with the bundled pictures, mid-run with both opponents out among the
// covers: the environment (blurred backdrop moved by the bob, the floor and soil meshes rebuilt and drawn, haze,
// path patches, vignette) and the world layer (every cover and opponent with its shadow, haze tint and cross-fade,
// a fresh shot ring). The host repaints both on every change of the model while the run goes, so their sum is the
// cost of a frame. The layers are also measured alone, to show where the time goes, and the environment also as the
// host repaints its kept picture: cleared and painted again only inside the bounds of where it moves.
#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"
#include "forest_patrol/patrol_world_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

std::shared_ptr<const PatrolAssets> bundledAssets()
{
    static const auto assets =
        std::make_shared<const PatrolAssets>(PatrolAssets::decodeAll(&PatrolAssets::decodeAsset, PatrolAssetPaths{}));
    return assets;
}

// A live run with both opponents out, the nearer at least a second on its way, and a shot just taken.
std::unique_ptr<PatrolModel> midRun()
{
    for (std::uint32_t seed = 1;; ++seed) {
        auto model = std::make_unique<PatrolModel>(bundledAssets(), PatrolSettings{}, std::mt19937(seed));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        model->beginOnSignal();
        while (!model->completedAt()
               && (model->activeEnemies().size() < 2 || model->elapsed() < model->encounters().back().born + 1))
            model->advance(fullHd, 1.0 / 60);
        if (model->completedAt())
            continue;
        model->shoot(QPointF(0.3 * fullHd.width(), 0.6 * fullHd.height()), fullHd);
        return model;
    }
}

enum Layers { environmentOnly, worldOnly, both, environmentWhereItMoves };

void BM_PatrolFrame(benchmark::State &state)
{
    const auto layers = static_cast<Layers>(state.range(0));
    auto model = midRun();
    PatrolEnvironmentPainter environment(model.get());
    PatrolWorldPainter world(*model);
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    if (layers == environmentWhereItMoves) {
        QPainter painter(&frame);
        environment.paint(painter, fullHd); // makes the backdrop, which the moving area waits for
    }
    for (auto _ : state) {
        QPainter painter(&frame);
        if (layers == environmentWhereItMoves) {
            const QRect moving = environment.movingArea(fullHd).value_or(frame.rect()).boundingRect() & frame.rect();
            painter.setClipRect(moving);
            painter.fillRect(moving, Qt::black);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        if (layers != worldOnly)
            environment.paint(painter, fullHd);
        if (layers == worldOnly || layers == both)
            world.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["poses"] = static_cast<double>(model->poses(fullHd).size());
}

} // namespace

// The CPU column counts every thread of the process: the rasteriser and the raster engine share large fills.
BENCHMARK(BM_PatrolFrame)
    ->ArgName("layers")
    ->Arg(both)
    ->Arg(environmentOnly)
    ->Arg(worldOnly)
    ->Arg(environmentWhereItMoves)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
