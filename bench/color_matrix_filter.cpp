// Colour matrix filter and blur on a full-HD frame: the recolouring of projected content runs per
// repaint, so it has to stay well inside a frame.
#include "platform/color_matrix_filter.h"
#include "platform/cpu_features.h"
#include "platform/image_blur.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <vector>

using namespace velkor;

namespace {

const ColorMatrixFilter::Matrix projectionMatrix = {
    0.14, 0.14, 0.05, 0, 0, //
    0.31, 0.695, 0.13, 0, 0, //
    0.15, 0.22, 0.6,  0, 0, //
    0,    0,    0,    1, 0, //
};

// A scene-like frame: gradients, shapes and noise, so neighbouring pixels mostly differ.
QImage sceneFrame(QImage::Format format, bool translucent)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(180, 160, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(220, 30, 30, translucent ? 160 : 255));
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint(48 * i, 540 + (i % 7) * 40), 60, 90);
    painter.end();
    QRandomGenerator random(3);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(9)) - 4;
            const QRgb p = line[x];
            const int a = translucent ? 96 + (x + y) % 160 : 255;
            line[x] = qPremultiply(qRgba(qBound(0, qRed(p) + noise, 255), qBound(0, qGreen(p) - noise, 255),
                                         qBound(0, qBlue(p) + noise, 255), a));
        }
    }
    return image.convertToFormat(format);
}

void filterFrame(benchmark::State &state, QImage::Format format, bool translucent)
{
    const QImage frame = sceneFrame(format, translucent);
    const ColorMatrixFilter filter(projectionMatrix);
    QImage target = frame;
    for (auto _ : state) {
        state.PauseTiming();
        target = frame.copy();
        state.ResumeTiming();
        filter.applyInPlace(target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

void BM_ColorMatrixOpaquePremultiplied(benchmark::State &state)
{
    filterFrame(state, QImage::Format_ARGB32_Premultiplied, false);
}
void BM_ColorMatrixTranslucentPremultiplied(benchmark::State &state)
{
    filterFrame(state, QImage::Format_ARGB32_Premultiplied, true);
}
void BM_ColorMatrixStraightRgba(benchmark::State &state)
{
    filterFrame(state, QImage::Format_RGBA8888, true);
}

// Each pixel loop on the translucent frame: 0 plain, 1 SSE2, 2 AVX2, 3 AVX-512 (skipped where the machine lacks it).
void BM_ColorMatrixLoop(benchmark::State &state)
{
    const auto path = static_cast<CpuPath>(state.range(0));
    if (!cpuHasPath(path)) {
        state.SkipWithError("this machine does not run that loop");
        return;
    }
    const ScopedCpuCap cap(path);
    const QImage frame = sceneFrame(QImage::Format_ARGB32_Premultiplied, true);
    const ColorMatrixFilter filter(projectionMatrix);
    QImage target = frame.copy();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(target.bits(), frame.constBits(), frame.sizeInBytes());
        state.ResumeTiming();
        filter.applyInPlace(target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

// Filtering a frame into a picture of its own, as the palette filters a drawn area into its band: no copy of the
// frame first, and whether the result is opaque comes with it.
void BM_ColorMatrixIntoAnotherPicture(benchmark::State &state)
{
    const QImage frame = sceneFrame(QImage::Format_ARGB32_Premultiplied, state.range(0) != 0);
    const ColorMatrixFilter filter(projectionMatrix);
    QImage target(frame.size(), frame.format());
    bool opaque = false;
    for (auto _ : state) {
        opaque = filter.applyInto(frame, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(opaque ? "opaque" : "translucent");
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

// A frame's area of many rectangles, as a layer of targets names it: 64 bands of 1920 × 12 pixels filtered into a
// picture of their own one call each (0), each too small to share among threads, or all as one job (1).
void BM_ColorMatrixManyParts(benchmark::State &state)
{
    const QImage frame = sceneFrame(QImage::Format_ARGB32_Premultiplied, true);
    const ColorMatrixFilter filter(projectionMatrix);
    QImage target(frame.size(), frame.format());
    std::vector<QRect> parts;
    for (int band = 0; band < 64; ++band)
        parts.push_back(QRect(0, band * 16 + 2, 1920, 12));
    for (auto _ : state) {
        if (state.range(0) == 0) {
            for (const QRect &part : parts)
                filter.applyIntoParts(frame, target, std::span(&part, 1));
        } else {
            filter.applyIntoParts(frame, target, parts);
        }
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(parts.size()) * 1920 * 12);
}

void BM_ColorMatrixFlatFill(benchmark::State &state)
{
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(30, 120, 40));
    const ColorMatrixFilter filter(projectionMatrix);
    for (auto _ : state) {
        QImage target = filter.apply(frame);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

void BM_GaussianBlur(benchmark::State &state)
{
    const QImage frame = sceneFrame(QImage::Format_ARGB32_Premultiplied, true);
    const double sigma = static_cast<double>(state.range(0));
    for (auto _ : state) {
        QImage blurred = gaussianBlur(frame, sigma);
        benchmark::DoNotOptimize(blurred.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

void BM_GaussianBlurCached(benchmark::State &state)
{
    const QImage frame = sceneFrame(QImage::Format_ARGB32_Premultiplied, true);
    ImageBlur blur;
    blur.gaussian(frame, 8.0);
    for (auto _ : state) {
        QImage blurred = blur.gaussian(frame, 8.0);
        benchmark::DoNotOptimize(blurred.constBits());
    }
}

} // namespace

// The filter spreads large pictures over the thread pool: wall-clock time is what a repaint waits for.
BENCHMARK(BM_ColorMatrixOpaquePremultiplied)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixTranslucentPremultiplied)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixStraightRgba)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixLoop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixIntoAnotherPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixManyParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorMatrixFlatFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlur)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurCached)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
