// The clay range at 1920×1080 at the end of the longest session it allows: 180 minutes of pairs every 0.4 s, about
// 54,000 clays in the model's list. Each frame of a run advances the model and repaints the clays layer, which
// scans the whole list; the meadow behind it is painted per view size.
#include "clay_range/clay_assets.h"
#include "clay_range/clay_environment_painter.h"
#include "clay_range/clay_model.h"
#include "clay_range/clay_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

ClaySettings longPairs()
{
    ClaySettings settings;
    settings.mode = ClaySessionMode::time;
    settings.minutes = 180;
    settings.interval = 0.4;
    settings.pairs = true;
    return settings;
}

// A live run five seconds before its limit, every clay launched so far, some of the last ones broken.
std::unique_ptr<ClayModel> lateSession()
{
    auto model = std::make_unique<ClayModel>(longPairs(), 1);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    while (model->elapsed() < model->settings().timeLimit() - 5)
        model->advance(fullHd, 1.0);
    for (int k = 0; k < 4; ++k) {
        const auto &clay = *model->clays()[model->clays().size() - 1 - static_cast<std::size_t>(2 * k)];
        const QPointF at = clay.position(fullHd, model->elapsed());
        model->shoot(QPointF(at.x() * fullHd.width(), at.y() * fullHd.height()), fullHd);
        model->advance(fullHd, 0.05);
    }
    return model;
}

void BM_ClayAdvanceLateSession(benchmark::State &state)
{
    auto model = lateSession();
    // Frames of a microsecond keep the run just short of its limit for the whole measurement.
    for (auto _ : state) {
        model->advance(fullHd, 1e-6);
        benchmark::DoNotOptimize(model->clock());
    }
    state.counters["clays"] = static_cast<double>(model->launched());
    if (model->completedAt())
        state.SkipWithError("the session ended during the measurement");
}

void BM_ClayTargetsFrameLateSession(benchmark::State &state)
{
    auto model = lateSession();
    ClayTargetsPainter painter(*model, true);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["clays"] = static_cast<double>(model->launched());
}

void BM_ClayEnvironment(benchmark::State &state)
{
    ClayEnvironmentPainter painter(ClayAssets::decodeAsset(ClayAssets::meadowAsset()));
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The first paint at a new size: the meadow scaled and shaded afresh.
void BM_ClayEnvironmentNewSize(benchmark::State &state)
{
    const QImage meadow = ClayAssets::decodeAsset(ClayAssets::meadowAsset());
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ClayEnvironmentPainter painter(meadow);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_ClayAdvanceLateSession)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClayTargetsFrameLateSession)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClayEnvironment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClayEnvironmentNewSize)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
