/*
 * Stands in for camera hardware: pictures built in memory go from a test through the capture to
 * the controller that is streaming, and on to its callback. The capture holds the settings, the
 * names in use and the streaming controller, and its controllers change these directly. A
 * controller takes its name in initialize and gives it back in release, which dispose, a failed
 * initialize and the destructor share. As it can outlive the capture, it looks for it again after
 * a wait.
 */
#include "support/synthetic_camera_capture.h"

#include "platform/async_flow.h"

namespace velkor::test {

// A row takes four bytes a pixel plus the padding: width 2 with padding 3 gives 11 bytes.
SyntheticFrame::SyntheticFrame(int width, int height, QColor background, qsizetype padding)
    : m_width(width), m_height(height), m_bytesPerRow(4 * static_cast<qsizetype>(width) + padding)
{
    m_bytes = QByteArray(m_bytesPerRow * height, '\x5a'); // padding holds junk the reader must skip
    fill(QRect(0, 0, width, height), background);
}

SyntheticFrame &SyntheticFrame::fill(QRect rect, QColor color)
{
    // setPixel checks no bounds, so the rectangle is clipped here; one wholly outside comes out
    // empty and draws nothing.
    rect = rect.intersected(QRect(0, 0, m_width, m_height));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            setPixel(x, y, color.red(), color.green(), color.blue());
    return *this;
}

SyntheticFrame &SyntheticFrame::setPixel(int x, int y, int red, int green, int blue)
{
    char *pixel = m_bytes.data() + y * m_bytesPerRow + 4 * x;
    pixel[0] = static_cast<char>(blue);
    pixel[1] = static_cast<char>(green);
    pixel[2] = static_cast<char>(red);
    pixel[3] = static_cast<char>(255);
    return *this;
}

CameraFrame SyntheticFrame::frame() const
{
    CameraFrame frame;
    frame.width = m_width;
    frame.height = m_height;
    frame.planes.append(CameraPlane{m_bytes, m_bytesPerRow});
    return frame;
}

SyntheticCameraController::SyntheticCameraController(SyntheticCameraCapture &capture, QString name, QSize size)
    : m_capture(capture), m_captureAlive(capture.m_alive), m_name(std::move(name)), m_size(size)
{
}

SyntheticCameraController::~SyntheticCameraController()
{
    release();
}

SyntheticCameraCapture *SyntheticCameraController::capture() const
{
    // The token expires with the capture, so m_capture may be used only after this check.
    return m_captureAlive.expired() ? nullptr : &m_capture;
}

void SyntheticCameraController::release()
{
    m_callback = {};
    SyntheticCameraCapture *capture = this->capture();
    if (capture == nullptr)
        return;
    if (capture->m_active == this)
        capture->m_active = nullptr;
    // A controller refused because its name was taken holds nothing, and must not free the name
    // for the one that does.
    if (m_holdsDevice)
        capture->m_open.remove(m_name);
    m_holdsDevice = false;
}

QCoro::Task<void> SyntheticCameraController::initialize()
{
    if (capture()->m_open.contains(m_name))
        throw CameraError(QStringLiteral("Urządzenie jest już otwarte: ") + m_name);
    capture()->m_open.insert(m_name);
    m_holdsDevice = true;
    if (capture()->deferInitialize) {
        co_await nextTurn();
        // With the capture gone there are no settings left to read, so the camera counts as
        // opened.
        if (capture() == nullptr) {
            m_initialized = true;
            co_return;
        }
    }
    if (!m_capture.initializeFailure.isEmpty()) {
        const QString failure = m_capture.initializeFailure;
        // Cleared so that only one open fails; the release lets the same name be opened again.
        m_capture.initializeFailure.clear();
        release();
        throw CameraError(failure);
    }
    m_initialized = true;
}

std::optional<QSize> SyntheticCameraController::previewSize() const
{
    if (!m_initialized)
        return std::nullopt;
    return m_size;
}

void SyntheticCameraController::startImageStream(FrameCallback callback)
{
    m_callback = std::move(callback);
    if (SyntheticCameraCapture *capture = this->capture())
        capture->m_active = this;
}

QCoro::Task<void> SyntheticCameraController::dispose()
{
    // Dropped before the wait, so a frame handed over while closing reaches no callback, though
    // the capture's deliver still returns true.
    m_callback = {};
    if (capture() != nullptr && m_capture.deferDispose)
        co_await nextTurn();
    release();
    if (SyntheticCameraCapture *capture = this->capture())
        ++capture->disposed;
    co_return;
}

void SyntheticCameraController::deliver(const CameraFrame &frame)
{
    if (m_callback)
        m_callback(frame);
}

QCoro::Task<QList<CameraDescription>> SyntheticCameraCapture::listCameras()
{
    ++listings;
    if (deferListing) {
        // Kept in the coroutine, since members cannot be read once the capture is gone.
        const std::weak_ptr<const bool> alive = m_alive;
        co_await nextTurn();
        if (alive.expired())
            throw CameraError(QStringLiteral("Kamery niedostępne"));
    }
    // Unlike initializeFailure this stays set, so listings fail until the test clears it.
    if (!listingFailure.isEmpty())
        throw CameraError(listingFailure);
    QList<CameraDescription> cameras;
    for (const QString &name : cameraNames)
        cameras.append(CameraDescription{name});
    co_return cameras;
}

std::unique_ptr<CameraController> SyntheticCameraCapture::createController(const CameraDescription &camera,
                                                                           CameraResolutionPreset preset, int fps,
                                                                           bool enableAudio)
{
    opened.push_back(OpenRequest{camera.name, preset, fps, enableAudio});
    // Presets other than High get the medium size.
    const QSize size = preset == CameraResolutionPreset::High ? highSize : mediumSize;
    return std::make_unique<SyntheticCameraController>(*this, camera.name, size);
}

bool SyntheticCameraCapture::deliver(const CameraFrame &frame)
{
    if (m_active == nullptr)
        return false;
    m_active->deliver(frame);
    return true;
}

} // namespace velkor::test
