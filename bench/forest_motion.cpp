// Forest motion at 1920×1080: the foreground cover (2 trunks, 14 fronds, 252 leaflets) is remade at every thirtieth
// of a second of a walking run; a shot first walks all 268 paths, then reads one alpha byte; each frame repaints the
// targets layer: the walking boar with its shadow and light, a fading boar, the cover, the motes and the rings. The
// frames follow a clock of 60 frames a second, so the ferns sway anew every other frame, and of 30, so every frame
// draws them anew (the trunks are kept for the size either way).
#include "forest_motion/forest_assets.h"
#include "forest_motion/forest_cover.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

ForestAssets forestAssets()
{
    try {
        return ForestAssets::decodeAll(&ForestAssets::decodeAsset);
    } catch (const std::exception &) {
        // Pictures of the bundled sizes when they are not bundled.
        return ForestAssets::decodeAll([](const QString &asset) {
            if (asset == ForestAssets::clearingAsset()) {
                QImage clearing(1920, 1080, QImage::Format_RGB32);
                clearing.fill(QColor(60, 90, 60));
                return clearing;
            }
            QImage sheet(1024, 512, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(Qt::transparent);
            QPainter painter(&sheet);
            for (int frame = 0; frame < 8; ++frame)
                painter.fillRect(QRect((frame % 4) * 256 + 20, (frame / 4) * 256 + 100, 216, 110), QColor(90, 70, 50));
            return sheet;
        });
    }
}

// A live run: boar 0 hit and fading, boar 1 out among the ferns of the left trunk.
std::unique_ptr<ForestModel> liveForest()
{
    static const ForestAssets assets = forestAssets();
    auto model = std::make_unique<ForestModel>(assets.mask);
    model->reset({.awaitSignal = false, .demonstration = false, .motion = true});
    model->advance(fullHd, ArenaModel::defaultLeadIn + 0.5);
    model->shoot(model->center(0, fullHd), fullHd);
    model->advance(fullHd, 0.9 + 1.2);
    model->shoot(QPointF(300, 200), fullHd); // a miss, for a ring
    return model;
}

void BM_ForestCover(benchmark::State &state)
{
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(forestCover(fullHd, t));
        t += 1.0 / 30;
    }
}

// The cover cached for the frame, as the painter left it: the test walks every path, then the boar's alpha.
void BM_ForestHitTest(benchmark::State &state)
{
    auto model = liveForest();
    const QPointF aim = model->center(1, fullHd);
    model->cover(fullHd);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->targetAt(aim, fullHd));
}

// The argument is the frame rate the clock advances by.
void BM_ForestTargetsFrame(benchmark::State &state)
{
    const double step = 1.0 / double(state.range(0));
    static const ForestAssets assets = forestAssets();
    auto model = liveForest();
    ForestTargetsPainter painter(*model, assets);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        model->advance(fullHd, step);
    }
}

} // namespace

BENCHMARK(BM_ForestCover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForestHitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForestTargetsFrame)
    ->Arg(60)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // every thread: the raster engine shares large fills
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
