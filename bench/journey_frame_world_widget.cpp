// The journeys' world layer as the program paints it at 1920×1080: a live layer widget rendered into a cleared
// picture, as the projection palette grabs it, the route moving on by a sixtieth of a second each frame. Through a
// widget the painter's device is the widget, not the picture, so the rasteriser lays what it draws through the
// painter rather than straight into a picture it paints alone (bench/journey_frame.cpp's world row).
//
// Each route runs the same 300 frames on every run. Besides the wall and process CPU time, `callerMs` is the CPU
// time of the calling thread alone, the window thread in the program, and `waits` how often a frame's calling
// thread gave up its core. Under callgrind (valgrind --tool=callgrind --instr-atstart=no) only the grabs are
// instrumented.
#include "journeys/journey_model.h"
#include "journeys/journey_world_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"
#include "support/bench_journey_routes.h"
#include "support/calling_thread_figures.h"
#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

class WorldLayer : public QWidget {
public:
    explicit WorldLayer(JourneyWorldPainter &world) : m_world(world) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_world.paint(painter, QSizeF(size()));
    }

private:
    JourneyWorldPainter &m_world;
};

void BM_JourneyWorldInWidget(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, QSizeF(fullHd));
    JourneyWorldPainter world(*model);
    WorldLayer layer(world);
    layer.resize(fullHd);
    QImage grab(fullHd, QImage::Format_ARGB32_Premultiplied);
    bench::CallingThreadTally caller;
    for (auto _ : state) {
        if (!model->completedAt())
            model->advance(QSizeF(fullHd), 1.0 / 60);
        CALLGRIND_START_INSTRUMENTATION;
        caller.measure([&] {
            grab.fill(Qt::transparent);
            layer.render(&grab, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
        });
        benchmark::DoNotOptimize(grab.constBits());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    caller.report(state);
    state.SetLabel(journeyKindName(kind).toStdString());
}

} // namespace

BENCHMARK(BM_JourneyWorldInWidget)
    ->DenseRange(0, 5)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
