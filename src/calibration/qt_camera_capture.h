#pragma once

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

#include "calibration/camera_capture.h"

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

// One camera opened through QCamera; its frames reach the callback as BGRA on the user-interface thread.
class QtCameraController : public QObject, public CameraController {
    Q_OBJECT
public:
    QtCameraController(QString key, CameraResolutionPreset preset, int fps);
    ~QtCameraController() override;

    QCoro::Task<void> initialize() override;
    std::optional<QSize> previewSize() const override;
    void startImageStream(FrameCallback callback) override;
    QCoro::Task<void> dispose() override;

signals:
    void openingSettled();

private:
    void onVideoFrame(const QVideoFrame &frame);

    QString m_key;
    CameraResolutionPreset m_preset;
    int m_fps;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::optional<QSize> m_size;
    FrameCallback m_callback;
    // Two buffers taken in turn: the service keeps the last frame, so the one before it is free again
    // and steady streaming allocates nothing.
    QByteArray m_buffers[2];
    int m_nextBuffer = 0;
};

// Copies a video frame into `buffer` as BGRA rows of 4 * width bytes with opaque alpha, reusing the
// buffer when nobody else holds it. Packed RGB orders and the common YUV layouts are converted directly;
// anything else (compressed frames) goes through QImage. None when the frame cannot be read.
std::optional<CameraFrame> videoFrameToBgra(const QVideoFrame &frame, QByteArray &buffer);

} // namespace velkor
