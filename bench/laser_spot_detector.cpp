// Cost of the laser-spot detector on a 1280x720 BGRA frame, next to one memcpy of the same frame.
// "ns_per_pixel" is the time per pixel; "allocs_per_frame" counts heap allocations per analysed frame.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "calibration/laser_spot_detector.h"
#include "platform/cpu_features.h"

namespace {

std::atomic<long> allocations{0};

} // namespace

void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr qsizetype Stride = 4 * W;

QByteArray frameOf(int red, int green, int blue)
{
    QByteArray bytes(Stride * H, '\0');
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        bytes[i] = static_cast<char>(blue);
        bytes[i + 1] = static_cast<char>(green);
        bytes[i + 2] = static_cast<char>(red);
        bytes[i + 3] = static_cast<char>(255);
    }
    return bytes;
}

QByteArray withDot(QByteArray bytes, int cx, int cy)
{
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            char *pixel = bytes.data() + y * Stride + 4 * x;
            pixel[0] = 20;
            pixel[1] = 20;
            pixel[2] = static_cast<char>(250);
        }
    return bytes;
}

// Nanoseconds of one memcpy of a frame that sits in cache, the yardstick of "memcpy_ratio".
double memcpyNanoseconds()
{
    static const double nanoseconds = [] {
        const QByteArray source = frameOf(30, 30, 30);
        QByteArray target(source.size(), '\0');
        double best = 1e18;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 200; ++i) {
                std::memcpy(target.data(), source.constData(), static_cast<std::size_t>(source.size()));
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count() / 200);
        }
        return best;
    }();
    return nanoseconds;
}

void runFrames(benchmark::State &state, const std::vector<QByteArray> &frames,
               velkor::CpuPath widest = velkor::CpuPath::avx512)
{
    const double memcpyNs = memcpyNanoseconds();
    velkor::LaserSpotDetector detector([] { return qint64(0); });
    const velkor::ScopedCpuCap cap(widest);
    const auto feed = [&](const QByteArray &frame) {
        return detector.processBgraFrame(reinterpret_cast<const uchar *>(frame.constData()),
                                         static_cast<std::size_t>(frame.size()), W, H, Stride);
    };
    feed(frames.back()); // fills the planes
    feed(frames.front()); // warms the work buffers
    std::size_t next = 1 % frames.size();
    const long allocationsBefore = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(feed(frames[next]));
        next = (next + 1) % frames.size();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    state.counters["memcpy_ratio"] = took.count() / static_cast<double>(state.iterations()) / memcpyNs;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * W * H * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_memcpyFrame(benchmark::State &state)
{
    const QByteArray source = frameOf(30, 30, 30);
    QByteArray target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), static_cast<std::size_t>(source.size()));
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * W * H * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_memcpyFrame);

void BM_detectorNoChange(benchmark::State &state)
{
    runFrames(state, {frameOf(30, 30, 30)});
}
BENCHMARK(BM_detectorNoChange);

// The same on the 16-pixel path, for processors without AVX2.
void BM_detectorNoChangeSse2(benchmark::State &state)
{
    runFrames(state, {frameOf(30, 30, 30)}, velkor::CpuPath::sse2);
}
BENCHMARK(BM_detectorNoChangeSse2);

// Every frame shows the dot somewhere new: one hit per frame.
void BM_detectorOneSpot(benchmark::State &state)
{
    const QByteArray background = frameOf(30, 30, 30);
    runFrames(state, {withDot(background, 640, 360), withDot(background, 200, 100)});
}
BENCHMARK(BM_detectorOneSpot);

// The whole picture flips between dark and bright red: every pixel changes and half the frames mark
// every pixel, and the global-change gate drops them.
void BM_detectorHeavyChange(benchmark::State &state)
{
    runFrames(state, {frameOf(30, 30, 30), frameOf(250, 20, 20)});
}
BENCHMARK(BM_detectorHeavyChange);

// 11 % of the picture turns red at once, just under the global-change gate: every one of those pixels is
// marked and the spot search walks them all.
void BM_detectorElevenPercentRed(benchmark::State &state)
{
    const QByteArray background = frameOf(30, 30, 30);
    QByteArray red = background;
    const int rows = H * 11 / 100;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < W; ++x) {
            char *pixel = red.data() + y * Stride + 4 * x;
            pixel[0] = 20;
            pixel[1] = 20;
            pixel[2] = static_cast<char>(250);
        }
    runFrames(state, {red, background});
}
BENCHMARK(BM_detectorElevenPercentRed);

void BM_detectorElevenPercentRedSse2(benchmark::State &state)
{
    const QByteArray background = frameOf(30, 30, 30);
    QByteArray red = background;
    for (int y = 0; y < H * 11 / 100; ++y)
        for (int x = 0; x < W; ++x) {
            char *pixel = red.data() + y * Stride + 4 * x;
            pixel[0] = 20;
            pixel[1] = 20;
            pixel[2] = static_cast<char>(250);
        }
    runFrames(state, {red, background}, velkor::CpuPath::sse2);
}
BENCHMARK(BM_detectorElevenPercentRedSse2);

} // namespace

BENCHMARK_MAIN();
