// The drills at 1920×1080: one frame of each model's advance in a live round, each painter's frame for each kind
// with markers and a closed shutter on screen, and one paint of a catalogue card (a throw-away model posed and
// painted over its background).
#include "animated_drills/drill_environment_painter.h"
#include "animated_drills/drill_assets.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_preview_card.h"
#include "animated_drills/drill_targets_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

// A live run of the kind with two shots taken (one hit), long rounds so the measurement stays inside one.
std::unique_ptr<DrillModel> liveRun(DrillKind kind)
{
    DrillSettings settings;
    settings.random = false;
    settings.voice = false;
    settings.limit = 60;
    settings.travel = 8;
    settings.hold = 10;
    settings.rounds = 30;
    auto model = std::make_unique<DrillModel>(kind, settings, nullptr, 1);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    model->advance(fullHd, 0.5);
    model->shoot(QPointF(30, 30), fullHd);
    if (kind == DrillKind::biathlon)
        model->shoot(model->center(1, fullHd), fullHd);
    model->advance(fullHd, 0.1);
    return model;
}

void BM_DrillAdvance(benchmark::State &state)
{
    const auto kind = static_cast<DrillKind>(state.range(0));
    auto model = liveRun(kind);
    for (auto _ : state) {
        model->advance(fullHd, 1e-6);
        benchmark::DoNotOptimize(model->clock());
    }
    state.SetLabel(drillKindName(kind).toStdString());
}

void BM_DrillTargetsFrame(benchmark::State &state)
{
    const auto kind = static_cast<DrillKind>(state.range(0));
    auto model = liveRun(kind);
    DrillTargetsPainter painter(*model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(drillKindName(kind).toStdString());
}

// The tunnel's paper on its way in: every frame prints it anew at its new size, with its blurred shadow, and
// blurs the floor shadow under it anew. Four seconds of the eight the paper travels, one frame at a time.
void BM_DrillTunnelTravelFrame(benchmark::State &state)
{
    auto model = liveRun(DrillKind::tunnel);
    DrillTargetsPainter painter(*model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        model->advance(fullHd, 1.0 / 60);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DrillEnvironmentFrame(benchmark::State &state)
{
    const auto kind = static_cast<DrillKind>(state.range(0));
    auto model = liveRun(kind);
    DrillEnvironmentPainter painter(DrillAssets::decode(kind));
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(drillKindName(kind).toStdString());
}

// One paint of the card's preview layer over the card (the background is the card's own picture, drawn once).
void BM_DrillPreviewPaint(benchmark::State &state)
{
    const auto kind = static_cast<DrillKind>(state.range(0));
    const ScenePreview preview = drillCatalogPreview(kind);
    const QSizeF card(480, 270);
    QImage image(card.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        paintScenePreview(p, card, preview);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(drillKindName(kind).toStdString());
}

// The whole card as the catalogue shows it: its background scaled to cover it and the preview over it.
void BM_DrillPreviewCard(benchmark::State &state)
{
    const auto kind = static_cast<DrillKind>(state.range(0));
    DrillPreview card(kind);
    card.resize(480, 270);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        card.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(drillKindName(kind).toStdString());
}

} // namespace

BENCHMARK(BM_DrillAdvance)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrillTargetsFrame)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DrillTunnelTravelFrame)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrillEnvironmentFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrillPreviewPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrillPreviewCard)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
