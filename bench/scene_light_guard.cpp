// Cost of the scene light guard on the laser road: judging one hit against eight 512 × 288 reference frames, at
// its point and over its spot's box, and one capture of a painted 1920 × 1080 application picture into a
// reference frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <cstdint>

#include "calibration/scene_light_guard.h"
#include "calibration/scene_reference_layer.h"
#include "support/run_benchmarks.h"

namespace {

using velkor::SceneLightGuard;

QByteArray referenceFrame(int width, int height, int shade)
{
    QByteArray bytes(width * height * 4, '\0');
    for (int i = 0; i < width * height; ++i) {
        bytes[i * 4] = static_cast<char>((i * 7 + shade) & 0xff);
        bytes[i * 4 + 1] = static_cast<char>((i * 3) & 0xff);
        bytes[i * 4 + 2] = static_cast<char>((i * 5 + shade) & 0xff);
        bytes[i * 4 + 3] = static_cast<char>(255);
    }
    return bytes;
}

void BM_AllowsEightFrames(benchmark::State &state)
{
    std::int64_t now = 0;
    SceneLightGuard guard([&now] { return now; });
    for (int i = 0; i < 8; ++i)
        guard.add(referenceFrame(512, 288, i * 40), 512, 288, i * 50);
    now = 360;
    double x = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(guard.allows({x, 0.5}, false, 9));
        x = x < 0.9 ? x + 0.001 : 0.1;
    }
}
BENCHMARK(BM_AllowsEightFrames);

// A hit judged over its spot's area on a still picture, so that every patch across the area is judged: a
// laser dot's (9 × 9 reference pixels), a large disc's crescent (10 × 52) and the largest the guard takes
// (65 × 65).
void BM_AllowsEightFramesOverASpot(benchmark::State &state)
{
    std::int64_t now = 0;
    SceneLightGuard guard([&now] { return now; });
    for (int i = 0; i < 8; ++i)
        guard.add(referenceFrame(512, 288, 0), 512, 288, i * 50);
    now = 360;
    const double halfWidth = static_cast<double>(state.range(0)) / 2 / 512;
    const double halfHeight = static_cast<double>(state.range(1)) / 2 / 288;
    double x = 0.1;
    for (auto _ : state) {
        const QRectF area(x - halfWidth, 0.5 - halfHeight, 2 * halfWidth, 2 * halfHeight);
        benchmark::DoNotOptimize(guard.allows({x, 0.5}, false, 9, area));
        x = x < 0.9 ? x + 0.001 : 0.1;
    }
}
BENCHMARK(BM_AllowsEightFramesOverASpot)->Args({9, 9})->Args({10, 52})->Args({65, 65});

// A full-HD scene with a gradient, shapes and text, like a stage with targets.
class PaintedScene : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(30, 60, 120));
        sky.setColorAt(1, QColor(200, 180, 140));
        painter.fillRect(rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setBrush(QColor(230, 220, 200));
            painter.drawEllipse(QPointF(120 + i * 150, 540), 60, 90);
        }
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 40, width(), 80), Qt::AlignCenter, QStringLiteral("START TRENINGU"));
    }
};

void BM_CaptureTick1920x1080(benchmark::State &state)
{
    // The clock moves 50 ms a tick, as the capture timer does, so the guard keeps its usual eight frames.
    std::int64_t now = 0;
    SceneLightGuard guard([&now] { return now; });
    auto *scene = new PaintedScene;
    velkor::SceneReferenceLayer layer(true, {}, scene, guard);
    layer.resize(1920, 1080);
    layer.show();
    layer.captureTimer().stop();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        now += 50;
        layer.captureTick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    state.counters["frames_held"] = static_cast<double>(guard.frames().size());
}
BENCHMARK(BM_CaptureTick1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
