#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velkor {

// One plane of a camera frame: its bytes and the distance between the starts of two rows.
struct CameraPlane {
    QByteArray bytes;
    qsizetype bytesPerRow = 0;
};

// A camera frame as the image stream delivers it. Camera frames here have one plane of BGRA bytes (blue,
// green, red, alpha), rows `bytesPerRow` apart, which may be more than 4 * width.
struct CameraFrame {
    int width = 0;
    int height = 0;
    QList<CameraPlane> planes;
    // Wall-clock milliseconds since the epoch at which the capture received the frame: the time of a hit
    // found in it, however long the frame waited for its analysis.
    qint64 arrivalMs = 0;
    // The same moment on the monotonic clock (shot_arrival.h), which measures how long the frame's shot waited
    // whatever the wall clock does meanwhile; none when the capture gives none (the analysis then stamps it).
    std::optional<qint64> arrivalMonotonicMs;
};

// A camera as the capture lists it. `name` is the device key the rest of the program names the camera
// by: the device's description followed by " (" + its id + ")", which is also what the camera-controls
// side matches against each capture device.
struct CameraDescription {
    QString name;
};

enum class CameraResolutionPreset { Medium, High };

// A failure of the capture (listing, opening); `text` is shown to the user after a fixed prefix.
class CameraError : public std::runtime_error {
public:
    explicit CameraError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One opened camera.
class CameraController {
public:
    using FrameCallback = std::function<void(const CameraFrame &frame)>;

    virtual ~CameraController() = default;

    // Opens the device; throws CameraError when it cannot.
    virtual QCoro::Task<void> initialize() = 0;
    // Size of the frames the camera delivers; none before a successful initialise.
    virtual std::optional<QSize> previewSize() const = 0;
    // Frames reach the callback on a capture thread, never the user-interface thread, one call at a time,
    // until dispose. A frame that arrives while the callback still runs waits in a single slot, where a newer
    // frame replaces it: a slow callback makes the capture drop frames, never queue them.
    virtual void startImageStream(FrameCallback callback) = 0;
    // Frames the stream dropped since it started because the callback was still busy with an earlier one.
    // User-interface thread.
    virtual quint64 droppedFrames() const { return 0; }
    // Stops the stream and releases the device; no callback runs once it has finished.
    virtual QCoro::Task<void> dispose() = 0;
};

// The cameras of this machine.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;

    // Throws CameraError when the listing fails.
    virtual QCoro::Task<QList<CameraDescription>> listCameras() = 0;
    virtual std::unique_ptr<CameraController> createController(const CameraDescription &camera,
                                                               CameraResolutionPreset preset, int fps,
                                                               bool enableAudio) = 0;
};

} // namespace velkor
