// A fading layer at 1920×1080, as a field station drawn while it slides out: the whole view's layer cleared, three
// targets drawn into it and the layer composited at half opacity, shifted. The layer's picture is reused from frame
// to frame, as the painter keeps it.
#include "scene_kit/opacity_layer_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

void threeTargets(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const QRectF plate(360 + 480 * i, 380, 240, 300);
        painter.setPen(QPen(QColor(40, 40, 40), 3));
        painter.setBrush(QColor(210, 190, 150));
        painter.drawRoundedRect(plate, 18, 18);
        painter.setBrush(QColor(180, 60, 50));
        painter.drawEllipse(plate.center(), 50, 50);
        painter.fillRect(QRectF(plate.center().x() - 4, plate.bottom(), 8, 200), QColor(90, 70, 50));
    }
}

void BM_OpacityLayerFullView(benchmark::State &state)
{
    OpacityLayerPainter layer;
    QImage canvas(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(30, 50, 40));
    double shift = 0;
    for (auto _ : state) {
        QPainter painter(&canvas);
        layer.paint(painter, fullHd, 0.5, QPointF(-shift, 0), threeTargets);
        painter.end();
        shift = shift > 900 ? 0 : shift + 7;
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

} // namespace

BENCHMARK(BM_OpacityLayerFullView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
