// One frame of the start-up film at 1920×1080 into a raster image, as the splash paints it on every tick, with the
// bundled plates. Frames are taken across the film (the shots, the cross-fade, the title's entrance), since each
// part draws different layers; the film must keep up with a 120 Hz tick, so the median should stay within 8 ms.
#include "stage_view/sight_logo_painter.h"
#include "startup/cinematic_intro_frame.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

void BM_IntroFrame(benchmark::State &state)
{
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    CinematicIntroFrame frame;
    frame.shooterPlate = CinematicIntroFrame::bundledPlate(false);
    frame.steelPlate = CinematicIntroFrame::bundledPlate(true);
    frame.logo = SightLogoPainter::paint;
    const double t = double(state.range(0)) / 100;
    for (auto _ : state) {
        frame.time = t;
        QPainter painter(&image);
        frame.paint(painter, QSizeF(size));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

// Times in hundredths of a second: the fade-in, the shot, the cross-fade, a hit on steel, the title's entrance
// with its flare, the still title card. The CPU column counts every thread of the process, so a figure taken on a
// busy machine still says what one frame costs.
BENCHMARK(BM_IntroFrame)
    ->Arg(40)->Arg(170)->Arg(280)->Arg(310)->Arg(550)->Arg(690)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
