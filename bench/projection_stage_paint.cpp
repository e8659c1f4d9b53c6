// Painting the projection stage at 1920 × 1080: background, ten placed targets, sixty hit markers and the low-light
// veil, through the projection palette (on at its default strength). The home screen repaints it on every 80 ms
// tick of a live run, and the calibration layer captures it for the scene light guard; both must stay well
// inside a frame.
#include "calibration/camera_calibration.h"
#include "calibration/scene_light_guard.h"
#include "calibration/scene_reference_layer.h"
#include "stage_view/projection_stage_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/busy_projection_stage.h"
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

void BM_StagePaint1920x1080(benchmark::State &state)
{
    CameraCalibration calibration;
    calibration.visuals().setPaletteEnabled(true);
    ProjectionStageView stage({}, nullptr, &calibration);
    stage.resize(1920, 1080);
    ProjectionStageView::Data data = bench::busyStage();
    stage.refresh(data);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The run moves on by a tick each frame and nothing else changes: the stage comes from its kept picture.
        data.inputs.elapsedSeconds += 0.08;
        stage.refresh(data);
        QPainter painter(&frame);
        stage.paintStage(painter, QSizeF(1920, 1080));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_StagePaint1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst tick: a shot lands every frame, so the kept picture is composed again each time.
void BM_StagePaintWithANewShotEachFrame1920x1080(benchmark::State &state)
{
    CameraCalibration calibration;
    calibration.visuals().setPaletteEnabled(true);
    ProjectionStageView stage({}, nullptr, &calibration);
    stage.resize(1920, 1080);
    ProjectionStageView::Data data = bench::busyStage();
    stage.refresh(data);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int shot = 0;
    for (auto _ : state) {
        bench::landNewShot(data, shot++);
        stage.refresh(data);
        QPainter painter(&frame);
        stage.paintStage(painter, QSizeF(1920, 1080));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_StagePaintWithANewShotEachFrame1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CaptureTickOverStage(benchmark::State &state)
{
    CameraCalibration calibration;
    calibration.visuals().setPaletteEnabled(true);
    std::int64_t now = 0;
    SceneLightGuard guard([&now] { return now; });
    auto *stage = new ProjectionStageView({}, nullptr, &calibration);
    SceneReferenceLayer layer(true, {}, stage, guard);
    layer.resize(1920, 1080);
    layer.show();
    layer.captureTimer().stop();
    stage->refresh(bench::busyStage());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        now += 50;
        layer.captureTick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}
BENCHMARK(BM_CaptureTickOverStage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
