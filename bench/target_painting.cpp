// Painting a target: every repaint of a placed paper target redraws all of it, the 1700 grain strokes included, so
// a target at its usual 290-pixel height has to paint well inside a frame.
#include "targets/bullet_hole_painter.h"
#include "targets/mounted_target_painter.h"
#include "targets/paper_target_painter.h"
#include "targets/silhouette_target_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

template <typename Paint>
void paintInto(benchmark::State &state, QSizeF size, Paint &&paint)
{
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(painter, size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaperTarget(benchmark::State &state)
{
    const auto style = PaperTargetStyle(state.range(0));
    const QSizeF design = PaperTargetPainter::gSize(style);
    const QSizeF size(290 * design.width() / design.height(), 290);
    paintInto(state, size, [style](QPainter &painter, QSizeF s) { PaperTargetPainter(style).paint(painter, s); });
}

void BM_SilhouetteFigure(benchmark::State &state)
{
    paintInto(state, QSizeF(150, 300), [](QPainter &painter, QSizeF s) { SilhouetteTargetPainter().paint(painter, s); });
}

void BM_TargetStand(benchmark::State &state)
{
    paintInto(state, QSizeF(229, 380), [](QPainter &painter, QSizeF) {
        MountedTargetPainter().paint(painter, QSizeF(228.947, 290));
    });
}

void BM_BulletHole(benchmark::State &state)
{
    paintInto(state, QSizeF(30, 30), [](QPainter &painter, QSizeF s) { BulletHolePainter().paint(painter, s); });
}

} // namespace

// ipsc, idpa, precision, ts2, plate, gong (the order of PaperTargetStyle, TS-9 left out: it has its own painter).
BENCHMARK(BM_PaperTarget)->DenseRange(0, 3)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilhouetteFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetStand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletHole)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
