// The parts of a running scene's frame that this folder paints: the indoor backdrop over a full-HD view and the
// results display with 30 listed shots, handed new values every frame as a running scene does.
#include "platform/async_flow.h"
#include "training/indoor_range.h"
#include "training/indoor_range_painter.h"
#include "training/training_hud_view.h"

#include "support/run_benchmarks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

std::vector<TrainingHudShot> shots(int count)
{
    std::vector<TrainingHudShot> list;
    for (int number = count; number >= 1; --number) {
        list.push_back({.hit = number % 3 != 0,
                        .number = number,
                        .split = number == 1 ? std::nullopt : std::optional<double>(0.5),
                        .time = 1.2 + 0.5 * (number - 1)});
    }
    return list;
}

void BM_IndoorRangePainterFullHd(benchmark::State &state)
{
    runDetached(IndoorRange::shared().load()); // decoded on a worker; waited for below
    QElapsedTimer waited;
    waited.start();
    while (IndoorRange::shared().image().isNull() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (IndoorRange::shared().image().isNull()) {
        state.SkipWithError("the backdrop did not decode");
        return;
    }
    IndoorRangePainter painter;
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter canvas(&target);
        painter.paint(canvas, QSizeF(1920, 1080));
        canvas.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// One frame of the display: new run time (the list unchanged, as between shots), then painted into the frame.
void BM_TrainingHudFrame(benchmark::State &state)
{
    QWidget screen;
    screen.resize(1920, 1080);
    TrainingHudValues values{.firstShot = 1.2,
                             .lastSplit = 0.5,
                             .shotCount = 30,
                             .result = QStringLiteral("20/30"),
                             .resultLabel = QStringLiteral("Strzały / cele"),
                             .accuracy = 66.7,
                             .shots = shots(30)};
    auto *hud = new TrainingHud(values, &screen);
    hud->move(1920 - 30 - hud->width(), 86);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    int frame = 0;
    for (auto _ : state) {
        values.elapsed = ++frame / 60.0;
        hud->setValues(values);
        QPainter canvas(&target);
        hud->render(&canvas, hud->pos());
        canvas.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_IndoorRangePainterFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrainingHudFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
