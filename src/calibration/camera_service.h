#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calibration/camera_capture.h"
#include "calibration/camera_receivers.h"
#include "calibration/camera_system_texts.h"
#include "calibration/laser_frame_analyzer.h"
#include "calibration/laser_hit_event.h"
#include "calibration/laser_spot_detector.h"
#include "platform/async_flow.h"
#include "platform/channel_value.h"
#include "platform/method_channel.h"

namespace velkor {

// One display as the window system lists it: id, size in physical pixels and device pixel ratio.
struct DisplayInfo {
    qint64 id = 0;
    QSizeF physicalSize;
    double devicePixelRatio = 1.0;
};

// Cameras being opened or closed, and the starts waiting for none to be.
struct CameraActivity {
    int busy = 0;
    std::vector<std::coroutine_handle<>> waiting;
};

// The process-wide camera service behind PlatformCameraChannel. It opens the camera through a
// CameraCapture, runs the laser-spot detector on the frames, keeps the last frame for snapshots, draws
// calibration markers, hands each frame's laser hit to the one laser hit receiver (the window's laser road) and
// sends diagnostics to the one installed event handler. With each diagnostics report (about once a second) it
// also sends the frame rate, the frame size and the frames the analysis skipped, and once the reports stop for
// frameStallMs it says so with a frame rate of 0.
// Calls and events run on the user-interface thread; a call that waits lets other calls run. Frames are
// analysed on the capture's thread (LaserFrameAnalyzer), and only the detector's reports are posted here,
// so a busy window thread delays an event but never the frames, and a hit keeps the time its frame arrived.
struct PreviewFrameNotice;

class CameraService : public QObject {
    Q_OBJECT
public:
    using DisplayLister = std::function<QList<DisplayInfo>()>;

    // Created on first use over the Qt Multimedia capture and the application's screens.
    static CameraService &instance();

    CameraService(std::unique_ptr<CameraCapture> capture, DisplayLister displays = {},
                         LaserSpotDetector::Clock clock = {}, QObject *parent = nullptr);
    ~CameraService() override;

    // Answers one call of the camera facade. Fails with MethodNotImplemented for methods it does not
    // answer and with MethodCallError for an argument of the wrong kind.
    QCoro::Task<ChannelValue> handle(QString method, ChannelValue arguments);

    void setHandler(CameraEventHandler handler) { m_handler = std::move(handler); }
    // Replaces the receiver of laser hits; an empty one drops them.
    void setLaserHitReceiver(LaserHitReceiver receiver) { m_laserHits = std::move(receiver); }

    // The texts that name the operating system; those of this build unless a test sets the other system's.
    const CameraSystemTexts &systemTexts() const { return m_texts; }
    void setSystemTexts(CameraSystemTexts texts) { m_texts = std::move(texts); }

    // The open camera, or null; cameraControllerChanged tells when it is replaced.
    CameraController *cameraController() const { return m_controller.get(); }
    const QList<CameraDescription> &cameras() const { return m_cameras; }
    std::optional<CameraFrame> lastFrame() const { return m_analyzer->lastFrame(); }
    const std::optional<QString> &deviceId() const { return m_deviceId; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int fps() const { return m_fps; }
    LaserSpotSettings detectorSettings() const { return m_analyzer->settings(); }
    bool hasDetectorPlanes() const { return m_analyzer->hasPlanes(); }

    // The 96x96 PNG of calibration marker `number`.
    static QByteArray markerPng(int number);
    // PNG of a BGRA frame's first plane; empty when the frame does not hold its declared rows.
    static QByteArray framePng(const CameraFrame &frame);

    // Preview frames are announced at most this often, and never while an announcement still waits.
    static constexpr qint64 previewFrameIntervalMs = 40;
    // While a camera is open the flow of frames is checked this often; a frame rate reported this long ago
    // with nothing since is followed by a report of 0 frames a second.
    static constexpr int frameWatchIntervalMs = 1000;
    static constexpr qint64 frameStallMs = 3000;

    // The check of the frame watch: reports 0 frames a second once the last report is frameStallMs old.
    void checkFrameFlow();

signals:
    void cameraControllerChanged();
    // A new frame is kept (lastFrame()) for a preview to show. Throttled on the capture thread: at most one a
    // previewFrameIntervalMs of frame arrival times, and none while the last one has not reached the
    // user-interface thread yet, so a busy window thread skips frames instead of queueing them.
    void previewFrameReady();

private:
    QCoro::Task<ChannelValue> listDevices();
    ChannelValue listDisplays() const;
    QCoro::Task<ChannelValue> configureLaserDetector(ChannelMap arguments);
    ChannelValue calibrationMarkers(const ChannelMap &arguments) const;
    ChannelValue cameraSnapshot() const;

    // Whether a request for `device` asks for the camera open now (none when no camera is open).
    QCoro::Task<bool> isOpenCamera(std::optional<QString> device);
    QCoro::Task<void> start(std::optional<QString> device, int width, int height, int fps);
    QCoro::Task<void> stop();
    void deliver(const LaserSpotResult &result);
    void reportFrameRate(const LaserSpotDiagnostics &diagnostics);
    void emitEvent(const QString &method, ChannelMap arguments);
    void handOver(const LaserHitSpots &hit);

    std::unique_ptr<CameraCapture> m_capture;
    DisplayLister m_displays;
    LaserSpotDetector::Clock m_clock;

    std::unique_ptr<CameraController> m_controller;
    CameraEventHandler m_handler;
    LaserHitReceiver m_laserHits;
    CameraSystemTexts m_texts = CameraSystemTexts::thisSystem();
    QList<CameraDescription> m_cameras;
    std::optional<QString> m_deviceId;
    // The device asked for at the last start. It differs from m_deviceId when that device was missing
    // and another camera opened; while it stays missing, the same request keeps the camera open.
    std::optional<QString> m_requestedDeviceId;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    // Shared with the stream callbacks, which may outlive the service on a camera that is closing.
    std::shared_ptr<LaserFrameAnalyzer> m_analyzer;
    // Every start and stop takes a number; a start overtaken while it waited closes what it opened.
    Generation m_openings;
    // A start opens its camera only once no other camera is being opened or closed: a device opened twice
    // at a time fails the second open, and the first is then closed as overtaken, leaving none running.
    std::shared_ptr<CameraActivity> m_activity = std::make_shared<CameraActivity>();
    // Shared with the stream callbacks, like the analyzer; it forgets the service when the service goes.
    std::shared_ptr<PreviewFrameNotice> m_previewNotice;

    // The frame watch: runs while a camera is open. The last frame-rate report with frames (clock time and
    // frame size) stays until the watch reports that they stopped, or the camera closes.
    QTimer m_frameWatch;
    std::optional<qint64> m_frameReportMs;
    QSize m_reportedFrameSize;
    // The open camera's dropped frames counted up to the last report.
    quint64 m_droppedReported = 0;
};

} // namespace velkor
