// How late a laser hit reaches the laser hit receiver after its frame arrived, while the window thread is busy
// 20 ms at a time, as when it paints a scene. A capture thread feeds 1280x720 YUYV frames into a video sink
// at 30 frames a second (two dark frames, then one with a red spot); the service converts and analyses them
// on the reader thread and posts the hit to the window thread. The reported time per iteration is that
// lateness (manual time), with median and worst as counters.
#include "calibration/camera_service.h"
#include "calibration/video_frame_reader.h"
#include "support/run_benchmarks.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace velkor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr QSize frameSize(1280, 720);

// A YUYV frame, dark grey with an optional bright red square.
QVideoFrame yuyvFrame(bool spot)
{
    QVideoFrame frame(QVideoFrameFormat(frameSize, QVideoFrameFormat::Format_YUYV));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < frameSize.height(); ++y) {
        uchar *row = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
        for (int pair = 0; pair < frameSize.width() / 2; ++pair) {
            const bool red = spot && y >= 358 && y < 363 && pair >= 319 && pair < 322;
            uchar *p = row + 4 * pair;
            p[0] = p[2] = red ? 81 : 40; // Y
            p[1] = red ? 90 : 128;       // U
            p[3] = red ? 240 : 128;      // V
        }
    }
    frame.unmap();
    return frame;
}

// A camera whose frames come from a video sink that the benchmark feeds, read as the Qt camera reads them.
class SinkCameraController : public CameraController {
public:
    explicit SinkCameraController(QVideoSink &sink) : m_sink(sink) {}
    QCoro::Task<void> initialize() override { co_return; }
    std::optional<QSize> previewSize() const override { return frameSize; }
    void startImageStream(FrameCallback callback) override
    {
        m_reader = std::make_unique<VideoFrameReader>(m_sink, std::move(callback));
    }
    QCoro::Task<void> dispose() override
    {
        m_reader.reset();
        co_return;
    }

private:
    QVideoSink &m_sink;
    std::unique_ptr<VideoFrameReader> m_reader;
};

class SinkCameraCapture : public CameraCapture {
public:
    explicit SinkCameraCapture(QVideoSink &sink) : m_sink(sink) {}
    QCoro::Task<QList<CameraDescription>> listCameras() override
    {
        co_return QList<CameraDescription>{CameraDescription{QStringLiteral("Bench (sink)")}};
    }
    std::unique_ptr<CameraController> createController(const CameraDescription &, CameraResolutionPreset, int,
                                                       bool) override
    {
        return std::make_unique<SinkCameraController>(m_sink);
    }

private:
    QVideoSink &m_sink;
};

void hitLatencyWithBusyWindowThread(benchmark::State &state)
{
    QVideoSink sink;
    CameraService service(std::make_unique<SinkCameraCapture>(sink));
    const ChannelMap size{{QStringLiteral("width"), 1280}, {QStringLiteral("height"), 720}};
    QCoro::waitFor(service.handle(QStringLiteral("configureLaserDetector"), size));

    // The capture thread: 30 frames a second; a spot goes out only once the hit of the one before came in.
    std::atomic<bool> running{true};
    std::atomic<bool> awaitingHit{false};
    std::atomic<Clock::rep> spotSent{0};
    std::thread capture([&] {
        auto next = Clock::now();
        for (int n = 0; running.load(); ++n) {
            next += std::chrono::microseconds(33'333);
            const bool sendSpot = n % 3 == 2 && !awaitingHit.load();
            // A fresh frame each time, as from the camera (the sink ignores a frame it already holds).
            const QVideoFrame frame = yuyvFrame(sendSpot);
            std::this_thread::sleep_until(next);
            if (sendSpot) {
                spotSent.store(Clock::now().time_since_epoch().count());
                awaitingHit.store(true);
            }
            sink.setVideoFrame(frame);
        }
    });

    QEventLoop loop;
    std::optional<Clock::time_point> hitAt;
    service.setLaserHitReceiver([&](const LaserHitSpots &) {
        if (!awaitingHit.load() || hitAt)
            return;
        hitAt = Clock::now();
        loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The window thread paints for 20 ms in every turn of its event loop.
    QTimer painting;
    painting.setInterval(0);
    QObject::connect(&painting, &QTimer::timeout, [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 20'000'000) {
        }
    });
    painting.start();

    std::vector<double> lateness;
    for (auto _ : state) {
        // A spot whose hit went astray (one that came while nobody waited) is sent again.
        for (int attempt = 0; attempt < 3 && !hitAt; ++attempt) {
            awaitingHit.store(false); // lets the next spot go out
            giveUp.start(2000);
            loop.exec();
            giveUp.stop();
        }
        if (!hitAt) {
            state.SkipWithError("no hit came");
            break;
        }
        const Clock::time_point sent{Clock::duration(spotSent.load())};
        const double late = std::chrono::duration<double>(*hitAt - sent).count();
        lateness.push_back(late);
        state.SetIterationTime(std::max(late, 0.0));
        hitAt.reset();
    }
    painting.stop();
    running.store(false);
    capture.join();

    if (!lateness.empty()) {
        std::sort(lateness.begin(), lateness.end());
        state.counters["medianMs"] = lateness[lateness.size() / 2] * 1000.0;
        state.counters["worstMs"] = lateness.back() * 1000.0;
    }
}
BENCHMARK(hitLatencyWithBusyWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
