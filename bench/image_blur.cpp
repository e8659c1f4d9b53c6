// The shared blur at the sizes the scenes' shadows and glows have. A moving shadow changes size on every frame and
// is blurred anew each time, so one blur is a share of a frame. Each case runs a fixed count of blurs and only
// those are instrumented under callgrind (--instr-atstart=no), so its instructions divide by the count.
#include "platform/image_blur.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"

using namespace velkor;

namespace {

constexpr int blursPerCase = 100;

// A dark oval shadow on transparent, as the shadow painters hand the blur.
QImage shadowShape(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 120));
    painter.drawEllipse(QRectF(image.rect()).adjusted(0.2 * width, 0.2 * height, -0.2 * width, -0.2 * height));
    painter.end();
    return image;
}

template <typename Blur>
void runBlurs(benchmark::State &state, const QImage &image, Blur blur)
{
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        QImage blurred = blur(image);
        benchmark::DoNotOptimize(blurred.constBits());
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations() * image.width() * image.height());
}

// Arguments: width, height, radius.
void BM_BoxBlur(benchmark::State &state)
{
    const int radius = int(state.range(2));
    runBlurs(state, shadowShape(int(state.range(0)), int(state.range(1))),
             [radius](const QImage &image) { return boxBlur(image, radius); });
}

// Arguments: width, height, sigma in tenths of a pixel.
void BM_GaussianBlur(benchmark::State &state)
{
    const double sigma = double(state.range(2)) / 10;
    runBlurs(state, shadowShape(int(state.range(0)), int(state.range(1))),
             [sigma](const QImage &image) { return gaussianBlur(image, sigma); });
}

} // namespace

BENCHMARK(BM_BoxBlur)->Args({190, 62, 1})->Args({400, 300, 6})->Iterations(blursPerCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GaussianBlur)
    ->Args({332, 51, 50})
    ->Args({96, 96, 30})
    ->Args({220, 140, 120})
    ->Args({480, 270, 90})
    ->Iterations(blursPerCase)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
