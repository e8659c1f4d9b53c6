// The projection palette on a full-HD picture. The recolouring runs on every repaint of projected content, so it
// has to stay well inside a frame on one core (the colour filter would otherwise spread large pictures over the
// thread pool): the process is pinned to a single processor before any benchmark runs.
#include "calibration/camera_calibration.h"
#include "calibration/training_projection_palette_view.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

#if defined(Q_OS_LINUX)
#include <sched.h>
#include "support/run_benchmarks.h"
#endif

using namespace velkor;

namespace {

// A projected-stage-like picture: a sky gradient with targets and a red band, opaque like a stage background.
QImage stageFrame()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(60, 110, 190));
    sky.setColorAt(1, QColor(150, 140, 100));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor(200 - i * 10, 160, 110));
        painter.drawRoundedRect(QRectF(80 + i * 150, 400 + (i % 3) * 60, 110, 300), 12, 12);
    }
    painter.fillRect(QRect(0, 980, 1920, 40), QColor(220, 30, 30));
    return image;
}

class FrameView : public QWidget {
public:
    FrameView() : m_frame(stageFrame()) { resize(m_frame.size()); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_frame); }

private:
    QImage m_frame;
};

void BM_MatrixForStrength(benchmark::State &state)
{
    double strength = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TrainingProjectionPalette::matrixForStrength(strength));
        strength = strength > 1 ? 0 : strength + 0.01;
    }
}

// The recolouring itself, in place on a copy of the frame (the copy is not timed).
void BM_PaletteFilterFullHd(benchmark::State &state)
{
    const QImage frame = stageFrame();
    const ColorMatrixFilter filter(TrainingProjectionPalette::matrixForStrength(double(state.range(0)) / 100));
    QImage target;
    for (auto _ : state) {
        state.PauseTiming();
        target = frame.copy();
        state.ResumeTiming();
        filter.applyInPlace(target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

// The whole palette view: the wrapped content is painted, grabbed, filtered and drawn back.
void BM_PaletteViewRenderFullHd(benchmark::State &state)
{
    CameraCalibration calibration;
    calibration.visuals().setPaletteEnabled(state.range(0) != 0);
    TrainingProjectionPalette palette(new FrameView, nullptr, &calibration);
    palette.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        palette.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// A kept child told on every frame that only its moving parts changed: a hall's four girders across the frame,
// 120 pixels wide each, which together hold a quarter of it while their bounding rectangle holds most of it.
void BM_PaletteKeptChildGirdersFullHd(benchmark::State &state)
{
    CameraCalibration calibration;
    calibration.visuals().setPaletteEnabled(true);
    auto *frame = new FrameView;
    frame->setAttribute(Qt::WA_OpaquePaintEvent);
    TrainingProjectionPalette palette(frame, nullptr, &calibration);
    palette.setKeepsChild(true);
    palette.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    palette.render(&target);
    for (auto _ : state) {
        for (const int x : {100, 600, 1100, 1600})
            palette.childPartChanged(QRect(x, 0, 120, 1080));
        palette.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_MatrixForStrength);
BENCHMARK(BM_PaletteFilterFullHd)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteViewRenderFullHd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteKeptChildGirdersFullHd)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
#if defined(Q_OS_LINUX)
    cpu_set_t current;
    if (sched_getaffinity(0, sizeof current, &current) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &current)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                break;
            }
        }
    }
#endif
    QApplication app(argc, argv);
    std::printf("processors in use: %d\n", QThread::idealThreadCount());
    return velkor::bench::runBenchmarks(argc, argv);
}
