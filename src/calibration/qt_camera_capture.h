#pragma once

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <chrono>
#include <memory>
#include <optional>

#include "calibration/camera_capture.h"

class QImage;

namespace velkor {

// The cameras Qt Multimedia finds. A camera's name is its description followed by " (" + its id + ")".
class QtCameraCapture : public CameraCapture {
public:
    static QString deviceKey(const QCameraDevice &device);

    QCoro::Task<QList<CameraDescription>> listCameras() override;
    std::unique_ptr<CameraController> createController(const CameraDescription &camera,
                                                       CameraResolutionPreset preset, int fps,
                                                       bool enableAudio) override;
};

class VideoFrameReader;

// One camera opened through QCamera; its frames reach the callback as BGRA on a reader thread of their own.
class QtCameraController : public QObject, public CameraController {
    Q_OBJECT
public:
    QtCameraController(QString key, CameraResolutionPreset preset, int fps);
    ~QtCameraController() override;

    QCoro::Task<void> initialize() override;
    std::optional<QSize> previewSize() const override;
    void startImageStream(FrameCallback callback) override;
    quint64 droppedFrames() const override;
    QCoro::Task<void> dispose() override;

private:
    QString m_key;
    CameraResolutionPreset m_preset;
    int m_fps;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::optional<QSize> m_size;
    std::unique_ptr<VideoFrameReader> m_reader;
};

// Completes once `camera` is active, reports an error or is destroyed, or `limit` has passed, whichever
// comes first; the caller looks at the camera (if it still has one) to tell which.
QCoro::Task<> untilCameraSettles(QCamera *camera, std::chrono::milliseconds limit);

// What choosing a capture format needs to know of one format a camera offers.
struct CameraFormatOffer {
    QSize resolution;
    float maxFrameRate = 0;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::Format_Invalid;
};

// Index of the format to open for `preset` at `fps`, -1 when there is none: formats that reach the rate
// first (else the fastest), then the size nearest the preset's, then raw before compressed, then the
// cheapest conversion to BGRA.
int chooseCameraFormat(const QList<CameraFormatOffer> &offers, CameraResolutionPreset preset, int fps);

// Copies a video frame into `buffer` as BGRA rows of 4 * width bytes with opaque alpha, reusing the
// buffer when nobody else holds it. Packed RGB orders and the common YUV layouts are converted directly;
// JPEG frames are decoded into `decoded` when given (kept from frame to frame, so its memory is reused);
// anything else goes through QImage. None when the frame cannot be read.
std::optional<CameraFrame> videoFrameToBgra(const QVideoFrame &frame, QByteArray &buffer, QImage *decoded = nullptr);

} // namespace velkor
