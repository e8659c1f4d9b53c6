// The camera preview in the settings card and in its enlarged dialog: what one shown frame costs the
// user-interface thread, from the service's announcement (taking the newest kept frame) to the painted, mirrored
// picture. A 1280x720 capture frame; the pane as the card shows it and the dialog's box in a 1920x1080 window.
// Limit: 2 ms a frame.
#include "calibration/camera_service.h"
#include "home_panel/camera_preview_dialog.h"
#include "home_panel/camera_preview_view.h"
#include "support/run_benchmarks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velkor;

namespace {

// One camera that delivers whatever frame it is handed.
class BenchCamera : public CameraController {
public:
    QCoro::Task<void> initialize() override { co_return; }
    std::optional<QSize> previewSize() const override { return QSize(1280, 720); }
    void startImageStream(FrameCallback callback) override { stream = std::move(callback); }
    QCoro::Task<void> dispose() override
    {
        stream = {};
        co_return;
    }
    FrameCallback stream;
};

class BenchCapture : public CameraCapture {
public:
    QCoro::Task<QList<CameraDescription>> listCameras() override
    {
        co_return QList<CameraDescription>{{QStringLiteral("Bench (usb-0)")}};
    }
    std::unique_ptr<CameraController> createController(const CameraDescription &, CameraResolutionPreset, int,
                                                       bool) override
    {
        auto controller = std::make_unique<BenchCamera>();
        camera = controller.get();
        return controller;
    }
    BenchCamera *camera = nullptr;
};

CameraFrame captureFrame(qint64 arrivalMs)
{
    CameraFrame frame;
    frame.width = 1280;
    frame.height = 720;
    // An even grey: the detector finds nothing, so the only window-thread work is the preview's.
    QByteArray bytes(1280 * 4 * 720, char(0x50));
    frame.planes.append(CameraPlane{bytes, 1280 * 4});
    frame.arrivalMs = arrivalMs;
    return frame;
}

void showFrames(benchmark::State &state, QSize box)
{
    auto capture = std::make_unique<BenchCapture>();
    BenchCapture *cameras = capture.get();
    CameraService service(std::move(capture), [] { return QList<DisplayInfo>(); });
    QCoro::waitFor(service.handle(QStringLiteral("configureLaserDetector"), ChannelValue(ChannelMap{})));
    CameraPreviewView view(QStringLiteral("authorized"), true, service);
    view.resize(box);
    view.show();
    QImage target(box, QImage::Format_ARGB32_Premultiplied);
    CameraFrame frame = captureFrame(0);
    for (auto _ : state) {
        state.PauseTiming();
        // The capture thread's part (keeping the frame, the detector) is not the window thread's cost.
        frame.arrivalMs += 100;
        cameras->camera->stream(frame);
        state.ResumeTiming();
        QCoreApplication::sendPostedEvents(&service); // the announcement: the view takes the newest frame
        view.render(&target);                         // and paints it mirrored
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["limit_ms"] = 2;
}

void previewPaneFrame(benchmark::State &state)
{
    showFrames(state, QSize(317, 155));
}
BENCHMARK(previewPaneFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void enlargedPreviewFrame(benchmark::State &state)
{
    showFrames(state, CameraPreviewDialog::contentSizeFor(QSize(1920, 1080)));
}
BENCHMARK(enlargedPreviewFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
