// One running frame of the qualification screen at 1920×1080, as the window draws it during a stage: the stage
// clock advances, the view rebuilds its texts and switches, and the target layer paints the range and the board
// with its holes. The projection palette's recolouring is measured apart; 3600 frames (a minute) must make no new
// widgets.
#include "calibration/training_projection_palette_view.h"
#include "qualification/qualification_screen_view.h"
#include "qualification/qualification_target_layer.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"
#include "support/running_qualification_screen.h"

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

void BM_QualificationRunningFrame(benchmark::State &state)
{
    bench::RunningQualificationScreen running(fullHd);
    if (!running.running()) {
        state.SkipWithError("the stage does not run with five holes");
        return;
    }
    QualificationRunHost &host = running.screen->host();
    QualificationScreenView &view = running.screen->view();
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    const qsizetype widgets = QApplication::allWidgets().size();
    for (auto _ : state) {
        running.nanos += 1'000'000; // a millisecond a frame: the stage keeps running
        host.advance();
        view.refresh();
        view.targetLayer()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    for (int k = 0; k < 3600; ++k) {
        view.refresh();
        view.targetLayer()->render(&frame);
    }
    if (QApplication::allWidgets().size() != widgets)
        state.SkipWithError("frames made new widgets");
}

void BM_QualificationPaletteLayer(benchmark::State &state)
{
    bench::RunningQualificationScreen running(fullHd);
    QualificationScreenView &view = running.screen->view();
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.scenePalette()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

BENCHMARK(BM_QualificationRunningFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QualificationPaletteLayer)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    return bench::runBenchmarks(argc, argv);
}
