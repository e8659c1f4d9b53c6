// A full frame of each journey route at 1920×1080: the environment (backdrop, floor mesh, fixtures; the storm's
// forest and its ways) and the world (covers, obstacles, opponents or range targets, bystanders, the route's
// weather), as the host paints both layers on every change of a running route. Each route is taken in its first
// event with an opponent out, with its bundled pictures: their shapes and transparent parts decide how much is
// filled. The environment is also timed as the host repaints its kept picture: cleared and painted again only
// inside the bounds of where it moved and moves, the model moving on by a sixtieth of a second each frame.
//
// Under callgrind (valgrind --tool=callgrind --instr-atstart=no) only the environment's frames are instrumented,
// the model's step left out, so that the instructions of a frame are the total over the number of calls of the
// layer's paint.
#include "journeys/journey_environment_painter.h"
#include "journeys/journey_model.h"
#include "journeys/journey_world_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"
#include "support/bench_journey_routes.h"
#include "support/calling_thread_figures.h"
#include "support/run_benchmarks.h"

#include <algorithm>
#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

void BM_JourneyFrame(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, fullHd);
    JourneyEnvironmentPainter environment(model.get());
    JourneyWorldPainter world(*model);
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        environment.paint(painter, fullHd);
        world.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(journeyKindName(kind).toStdString());
    state.counters["poses"] = static_cast<double>(model->journeyPoses(fullHd).size());
}

// The two layers apart, to tell where a frame's time goes.
void BM_JourneyEnvironment(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, fullHd);
    JourneyEnvironmentPainter environment(model.get());
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        // The backdrop is scaled (the storm's forest blurred) on the first paint only.
        QPainter painter(&frame);
        environment.paint(painter, fullHd);
    }
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        QPainter painter(&frame);
        environment.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetLabel(journeyKindName(kind).toStdString());
}

// The environment as the host keeps it: after the first paint, each frame clears and paints again only the bounding
// rectangle of where the layer moved before and moves now (the whole picture when it names no area).
void BM_JourneyEnvironmentWhereItMoves(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, fullHd);
    JourneyEnvironmentPainter environment(model.get());
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        environment.paint(painter, fullHd);
    }
    QRegion shown = environment.movingArea(fullHd).value_or(QRegion(frame.rect()));
    qint64 repainted = 0;
    qint64 named = 0;
    long waits = 0;
    for (auto _ : state) {
        if (!model->completedAt())
            model->advance(fullHd, 1.0 / 60);
        CALLGRIND_START_INSTRUMENTATION;
        const long waitsBefore = bench::waitsOfThisThread();
        const QRegion moving = environment.movingArea(fullHd).value_or(QRegion(frame.rect()));
        const QRect changed = (moving | shown).boundingRect() & frame.rect();
        shown = moving;
        repainted += qint64(changed.width()) * changed.height();
        for (const QRect &part : moving)
            named += qint64(part.width()) * part.height();
        QPainter painter(&frame);
        painter.setClipRect(changed);
        painter.fillRect(changed, Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        environment.paint(painter, fullHd);
        painter.end();
        waits += bench::waitsOfThisThread() - waitsBefore;
        benchmark::DoNotOptimize(frame.constBits());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetLabel(journeyKindName(kind).toStdString());
    // How often a frame's painting thread waited: each wait for a helper costs a wake-up on a busy machine.
    state.counters["waits"] = double(waits) / std::max<double>(1, double(state.iterations()));
    // The share of the frame painted again, on average, and the share the moving area itself covers: what a host
    // that repainted each of its rectangles apart would repaint.
    const double frames = std::max<double>(1, double(state.iterations())) * fullHd.width() * fullHd.height();
    state.counters["repainted"] = double(repainted) / frames;
    state.counters["moving"] = double(named) / frames;
}

void BM_JourneyWorld(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, fullHd);
    JourneyWorldPainter world(*model);
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGray);
    for (auto _ : state) {
        QPainter painter(&frame);
        world.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(journeyKindName(kind).toStdString());
    // The share of the frame where the world layer is opaque, and of the environment's moving area: the
    // environment under it does not show there.
    QImage alone(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing);
        world.paint(painter, fullHd);
    }
    JourneyEnvironmentPainter environment(model.get());
    {
        QImage scratch(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        environment.paint(painter, fullHd);
    }
    const QRegion moving = environment.movingArea(fullHd).value_or(QRegion(alone.rect()));
    qint64 opaque = 0, opaqueMoving = 0, movingPixels = 0;
    for (int y = 0; y < alone.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(alone.constScanLine(y));
        for (int x = 0; x < alone.width(); ++x) {
            const bool covered = qAlpha(row[x]) == 255;
            const bool moves = moving.contains(QPoint(x, y));
            opaque += covered;
            opaqueMoving += covered && moves;
            movingPixels += moves;
        }
    }
    state.counters["opaque"] = double(opaque) / (fullHd.width() * fullHd.height());
    state.counters["opaqueMoving"] = double(opaqueMoving) / double(std::max<qint64>(1, movingPixels));
}

} // namespace

// The CPU column counts every thread of the process: the rasteriser and the raster engine share large fills.
BENCHMARK(BM_JourneyFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_JourneyEnvironment)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Ten seconds of each route, the same frames on every run: the storm's ways come near and pass within them.
BENCHMARK(BM_JourneyEnvironmentWhereItMoves)
    ->DenseRange(0, 5)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_JourneyWorld)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
