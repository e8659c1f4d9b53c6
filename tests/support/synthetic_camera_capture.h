#pragma once

#include <QColor>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

#include "calibration/camera_capture.h"

namespace velkor::test {

// A BGRA picture for feeding the detector and the camera service, with an optional padded stride.
class SyntheticFrame {
public:
    SyntheticFrame(int width, int height, QColor background = Qt::black, qsizetype padding = 0);

    SyntheticFrame &fill(QRect rect, QColor color);
    // Colours one pixel by raw levels (blue, green, red stay 0..255).
    SyntheticFrame &setPixel(int x, int y, int red, int green, int blue);

    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype bytesPerRow() const { return m_bytesPerRow; }
    const QByteArray &bytes() const { return m_bytes; }
    CameraFrame frame() const;

private:
    int m_width;
    int m_height;
    qsizetype m_bytesPerRow;
    QByteArray m_bytes;
};

class SyntheticCameraCapture;

// A camera that delivers whatever the test hands it. It may outlive its capture (a service destroyed while
// the camera opens); it then touches the capture no more.
class SyntheticCameraController : public CameraController {
public:
    SyntheticCameraController(SyntheticCameraCapture &capture, QString name, QSize size);
    ~SyntheticCameraController() override;

    QCoro::Task<void> initialize() override;
    std::optional<QSize> previewSize() const override;
    void startImageStream(FrameCallback callback) override;
    quint64 droppedFrames() const override { return m_dropped; }
    QCoro::Task<void> dispose() override;

    const QString &name() const { return m_name; }
    // Counts frames as dropped by a busy stream, as a real camera's stream does.
    void dropFrames(quint64 count) { m_dropped += count; }
    bool streaming() const { return static_cast<bool>(m_callback); }
    // Calls the stream callback as the camera would; nothing happens before the stream starts.
    void deliver(const CameraFrame &frame);

private:
    SyntheticCameraCapture *capture() const;
    void release();

    SyntheticCameraCapture &m_capture;
    std::weak_ptr<const bool> m_captureAlive;
    QString m_name;
    QSize m_size;
    bool m_holdsDevice = false;
    bool m_initialized = false;
    quint64 m_dropped = 0;
    FrameCallback m_callback;
};

// The cameras a test sets up, with failures on request and a record of what was opened. Like a real
// device, a camera that is open (or being opened) refuses a second open until it is disposed.
class SyntheticCameraCapture : public CameraCapture {
public:
    struct OpenRequest {
        QString name;
        CameraResolutionPreset preset;
        int fps;
        bool enableAudio;
    };

    QStringList cameraNames;
    // A non-empty text makes the listing fail with it.
    QString listingFailure;
    // A non-empty text makes the next initialise fail with it.
    QString initializeFailure;
    // Initialise, dispose and the listing finish on a later turn of the event loop instead of at once, like
    // a real camera's. A listing whose capture is gone by then fails; a camera still opens and closes.
    bool deferInitialize = false;
    bool deferDispose = false;
    bool deferListing = false;
    // Size reported by opened cameras, per preset.
    QSize mediumSize{640, 480};
    QSize highSize{1280, 720};

    int listings = 0;
    std::vector<OpenRequest> opened;
    int disposed = 0;

    QCoro::Task<QList<CameraDescription>> listCameras() override;
    std::unique_ptr<CameraController> createController(const CameraDescription &camera,
                                                       CameraResolutionPreset preset, int fps,
                                                       bool enableAudio) override;

    // The controller that is streaming now, or null.
    SyntheticCameraController *active() const { return m_active; }
    // Names of the cameras open or being opened now.
    const QSet<QString> &openDevices() const { return m_open; }
    // Delivers to the streaming controller; false when no camera streams.
    bool deliver(const CameraFrame &frame);

private:
    friend class SyntheticCameraController;
    SyntheticCameraController *m_active = nullptr;
    QSet<QString> m_open;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace velkor::test
