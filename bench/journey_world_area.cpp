// Where the journeys' world layer says it draws at 1920×1080, as the host asks it once a frame: the projection
// palette grabs, recolours and lays only that area, so its share of the scene is what a frame of the layer costs
// the palette. Each route runs the same 300 frames from its first event with an opponent out, with its bundled
// pictures, the model moving on by a sixtieth of a second each frame and the layer painted after each ask (a
// picture's opaque core and reach are known once it is painted).
//
// Counters: `share` the mean percentage of the scene's pixels inside the area (a frame that names none counts as
// the whole scene), `rects` the mean count of the area's rectangles (each a part the palette clears, filters and
// lays on its own). The time is that of the ask alone.
#include "journeys/journey_model.h"
#include "journeys/journey_world_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/bench_journey_routes.h"
#include "support/run_benchmarks.h"

#include <memory>
#include <optional>

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

void BM_JourneyWorldPaintedArea(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, QSizeF(fullHd));
    JourneyWorldPainter world(*model);
    QImage layer(fullHd, QImage::Format_ARGB32_Premultiplied);
    const double scenePixels = double(fullHd.width()) * fullHd.height();
    double share = 0, rects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!model->completedAt())
            model->advance(QSizeF(fullHd), 1.0 / 60);
        state.ResumeTiming();
        const std::optional<QRegion> area = world.paintedArea(QSizeF(fullHd));
        state.PauseTiming();
        if (area) {
            qint64 covered = 0;
            for (const QRect &rect : *area)
                covered += qint64(rect.width()) * rect.height();
            share += 100 * double(covered) / scenePixels;
            rects += area->rectCount();
        } else {
            share += 100;
            rects += 1;
        }
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        world.paint(painter, QSizeF(fullHd));
        painter.end();
        state.ResumeTiming();
    }
    const double frames = double(state.iterations());
    state.counters["share"] = share / frames;
    state.counters["rects"] = rects / frames;
    state.SetLabel(journeyKindName(kind).toStdString());
}

} // namespace

BENCHMARK(BM_JourneyWorldPaintedArea)->DenseRange(0, 5)->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
