/*
 * Lists the cameras, opens one in the format that best suits a preset and rate, and turns its
 * video frames into opaque BGRA. A controller must be initialised first: it finds its device again
 * by key, starts it and waits until it is active, fails or runs out of time. Starting the image
 * stream then attaches a reader to the controller's sink. Conversion has three paths: mapped
 * planes converted directly, JPEG decoded into a reused image, and QImage for the rest. The cost
 * table steers both the choice of format and the conversion path, so the two have to change
 * together.
 */
#include "calibration/qt_camera_capture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstring>
#include <tuple>

#include "calibration/video_frame_reader.h"
#include "platform/async_flow.h"

namespace velkor {

namespace {

constexpr std::chrono::seconds openingLimit{8};

QSize presetSize(CameraResolutionPreset preset)
{
    return preset == CameraResolutionPreset::High ? QSize(1280, 720) : QSize(640, 480);
}

// How well a pixel format suits the BGRA frames: packed BGRA needs only a copy.
int formatCost(QVideoFrameFormat::PixelFormat format)
{
    // A cost below 3 is also a promise to `videoFrameToBgra`: such frames go to `convertMapped`
    // with no fallback to QImage, so a format added to those groups needs a branch there too.
    switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRX8888:
        return 0;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return 1;
    case QVideoFrameFormat::Format_YUYV:
    case QVideoFrameFormat::Format_UYVY:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12:
        return 2;
    default:
        return 3; // decoded through QImage
    }
}

std::optional<QCameraFormat> chooseFormat(const QCameraDevice &device, CameraResolutionPreset preset, int fps)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<CameraFormatOffer> offers;
    // One offer per format in the same order, so that the chosen index is valid for `formats` as
    // well.
    for (const QCameraFormat &format : formats)
        offers.append(CameraFormatOffer{format.resolution(), format.maxFrameRate(), format.pixelFormat()});
    const int chosen = chooseCameraFormat(offers, preset, fps);
    if (chosen < 0)
        return std::nullopt;
    return formats[chosen];
}

inline uchar clampLevel(int value)
{
    return static_cast<uchar>(std::clamp(value, 0, 255));
}

// BT.601 limited range, the usual range of camera YUV.
inline void yuvToBgra(int y, int u, int v, uchar *out)
{
    // Fixed-point arithmetic with the factors scaled by 256; the added 128 rounds before the
    // shift. With neutral chroma (128), y = 16 gives 128 >> 8 = 0 and y = 235 gives 65390 >> 8 =
    // 255. Values outside the limited range land below 0 or above 255, which is why each channel
    // is clamped: y = 0 gives -19 and is stored as 0.
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clampLevel((c + 516 * d) >> 8);
    out[1] = clampLevel((c - 100 * d - 208 * e) >> 8);
    out[2] = clampLevel((c + 409 * e) >> 8);
    out[3] = 255;
}

// Byte offsets of blue, green and red within a packed 4-byte pixel.
struct PackedOrder {
    int blue, green, red;
};

std::optional<PackedOrder> packedOrder(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        return PackedOrder{0, 1, 2};
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        return PackedOrder{3, 2, 1};
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        return PackedOrder{1, 2, 3};
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return PackedOrder{2, 1, 0};
    default:
        return std::nullopt;
    }
}

// Converts the mapped frame row by row into `out` (rows of 4 * width bytes); false for a layout it does
// not know or planes too small for the frame.
bool convertMapped(const QVideoFrame &frame, int width, int height, uchar *out)
{
    const auto format = frame.pixelFormat();
    const qsizetype outStride = 4 * qsizetype(width);
    // The last row needs only its pixels, not the padding after them, so the full stride is
    // counted for rows - 1 rows. A 640 x 480 BGRA plane with a stride of 2688 needs 2688 * 479 +
    // 2560 = 1290112 bytes. The plane number is tested first, so the later terms ask only about
    // planes the frame has.
    const auto planeFits = [&](int plane, qsizetype rowBytes, int rows) {
        return plane < frame.planeCount() && frame.bytesPerLine(plane) >= rowBytes
               && qsizetype(frame.mappedBytes(plane)) >= qsizetype(frame.bytesPerLine(plane)) * (rows - 1) + rowBytes;
    };
    if (const auto order = packedOrder(format)) {
        if (!planeFits(0, outStride, height))
            return false;
        for (int y = 0; y < height; ++y) {
            const uchar *src = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
            uchar *dst = out + qsizetype(y) * outStride;
            if (order->blue == 0 && order->green == 1 && order->red == 2) {
                // The byte order already matches, so the row is copied whole; the fourth byte may
                // be padding or real alpha and is then overwritten to keep the output opaque.
                std::memcpy(dst, src, std::size_t(outStride));
                for (int x = 0; x < width; ++x)
                    dst[4 * x + 3] = 255;
                continue;
            }
            for (int x = 0; x < width; ++x) {
                dst[4 * x] = src[4 * x + order->blue];
                dst[4 * x + 1] = src[4 * x + order->green];
                dst[4 * x + 2] = src[4 * x + order->red];
                dst[4 * x + 3] = 255;
            }
        }
        return true;
    }
    // Rounded up, because an odd last column or row still has its own chroma sample: width 5 has 3
    // chroma columns, and x = 4 reads index 2.
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    switch (format) {
    case QVideoFrameFormat::Format_YUYV:
    case QVideoFrameFormat::Format_UYVY: {
        if (!planeFits(0, 4 * qsizetype(chromaWidth), height))
            return false;
        // YUYV: Y0 U Y1 V; UYVY: U Y0 V Y1.
        const bool yFirst = format == QVideoFrameFormat::Format_YUYV;
        const int y0 = yFirst ? 0 : 1, u = yFirst ? 1 : 0, y1 = yFirst ? 2 : 3, v = yFirst ? 3 : 2;
        for (int y = 0; y < height; ++y) {
            const uchar *src = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
            uchar *dst = out + qsizetype(y) * outStride;
            for (int x = 0; x < width; ++x) {
                // Four bytes carry two pixels that share U and V. For x = 3 in YUYV the pair
                // starts at byte 4 and its second luma is at byte 6. With an odd width the last
                // pair is only half used but still read, hence the row size tested above.
                const uchar *pair = src + 4 * (x / 2);
                yuvToBgra(pair[(x & 1) ? y1 : y0], pair[u], pair[v], dst + 4 * x);
            }
        }
        return true;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        if (!planeFits(0, width, height) || !planeFits(1, 2 * qsizetype(chromaWidth), chromaHeight))
            return false;
        // Both layouts interleave the chroma bytes and differ only in which comes first, so the
        // other offset is 1 - uOffset. Rows y = 0 and y = 1 share chroma row 0.
        const int uOffset = format == QVideoFrameFormat::Format_NV12 ? 0 : 1;
        for (int y = 0; y < height; ++y) {
            const uchar *luma = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
            const uchar *chroma = frame.bits(1) + qsizetype(y / 2) * frame.bytesPerLine(1);
            uchar *dst = out + qsizetype(y) * outStride;
            for (int x = 0; x < width; ++x) {
                const uchar *uv = chroma + 2 * (x / 2);
                yuvToBgra(luma[x], uv[uOffset], uv[1 - uOffset], dst + 4 * x);
            }
        }
        return true;
    }
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: {
        if (!planeFits(0, width, height) || !planeFits(1, chromaWidth, chromaHeight)
            || !planeFits(2, chromaWidth, chromaHeight))
            return false;
        const int uPlane = format == QVideoFrameFormat::Format_YUV420P ? 1 : 2;
        // The chroma planes are 1 and 2, so subtracting from 3 gives the other one.
        const int vPlane = 3 - uPlane;
        for (int y = 0; y < height; ++y) {
            const uchar *luma = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
            const uchar *us = frame.bits(uPlane) + qsizetype(y / 2) * frame.bytesPerLine(uPlane);
            const uchar *vs = frame.bits(vPlane) + qsizetype(y / 2) * frame.bytesPerLine(vPlane);
            uchar *dst = out + qsizetype(y) * outStride;
            for (int x = 0; x < width; ++x)
                yuvToBgra(luma[x], us[x / 2], vs[x / 2], dst + 4 * x);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int chooseCameraFormat(const QList<CameraFormatOffer> &offers, CameraResolutionPreset preset, int fps)
{
    const QSize wanted = presetSize(preset);
    const auto rank = [&](const CameraFormatOffer &offer) {
        const QSize size = offer.resolution;
        // Sizes are compared by pixel count, not side by side: against 1280 x 720 (921600), 960 x
        // 720 is 230400 away and 1280 x 960 is 307200 away, so the smaller one is nearer. The
        // 64-bit products keep large sizes from overflowing.
        const qint64 sizeGap =
            std::abs(qint64(size.width()) * size.height() - qint64(wanted.width()) * wanted.height());
        const int cost = formatCost(offer.pixelFormat);
        // A compressed format costs a decode of every frame: of two that reach the rate at one size, the
        // raw one wins. Short of the rate, the faster format comes first.
        const double shortBy = std::max(0.0, fps - (offer.maxFrameRate + 0.5));
        // Tuples compare from left to right and the smallest wins, so a later criterion matters
        // only when all earlier ones are equal.
        return std::make_tuple(shortBy > 0, shortBy, sizeGap, cost == 3, cost);
    };
    int best = -1;
    // The strict comparison keeps the earliest of equally ranked offers; an empty list leaves -1.
    for (int i = 0; i < offers.size(); ++i)
        if (best < 0 || rank(offers[i]) < rank(offers[best]))
            best = i;
    return best;
}

std::optional<CameraFrame> videoFrameToBgra(const QVideoFrame &source, QByteArray &buffer, QImage *decoded)
{
    const QSize size = source.size();
    // The upper bound also limits the allocation below: 4 * 16384 * 16384 is 1073741824 bytes.
    if (!source.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > 16384 || size.height() > 16384)
        return std::nullopt;
    const qsizetype stride = 4 * qsizetype(size.width());
    const qsizetype byteCount = stride * size.height();
    // Writing into a buffer someone still holds would detach it into a fresh copy anyway.
    if (buffer.size() != byteCount || !buffer.isDetached())
        buffer = QByteArray(byteCount, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(buffer.data());

    bool converted = false;
    const auto copyImage = [&](const QImage &image) {
        // The rows are copied with the frame's own stride, so an image of another size must be
        // refused. A null image, as a failed decode gives, is refused here as well.
        if (image.size() != size || image.format() != QImage::Format_RGB32)
            return false;
        // Format_RGB32 keeps blue, green, red, 0xff in memory on little-endian machines: the frame's order.
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(out + qsizetype(y) * stride, image.constScanLine(y), std::size_t(stride));
        return true;
    };
    if (formatCost(source.pixelFormat()) < 3) {
        // Mapping is not a const operation, so it is done on a copy of the frame handle, which
        // shares the same video data.
        QVideoFrame frame = source;
        if (frame.map(QVideoFrame::ReadOnly)) {
            converted = convertMapped(frame, size.width(), size.height(), out);
            frame.unmap();
        }
    } else if (source.pixelFormat() == QVideoFrameFormat::Format_Jpeg && decoded != nullptr) {
        // Decoded into the image kept from the frame before, which the reader fills in place when size
        // and format match.
        QVideoFrame frame = source;
        if (frame.map(QVideoFrame::ReadOnly)) {
            // The byte array only refers to the mapped memory, so the frame has to stay mapped
            // until the reader has finished.
            QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(frame.bits(0)),
                                                      frame.mappedBytes(0));
            QBuffer device(&jpeg);
            device.open(QIODevice::ReadOnly);
            QImageReader reader(&device, "jpeg");
            if (reader.read(decoded)) {
                // A greyscale JPEG, for one, decodes to another format, and `copyImage` accepts
                // only RGB32.
                if (decoded->format() != QImage::Format_RGB32)
                    decoded->convertTo(QImage::Format_RGB32);
                converted = copyImage(*decoded);
            }
            frame.unmap();
        }
    } else {
        // Other compressed frames need a decoder; QImage has one.
        converted = copyImage(source.toImage().convertToFormat(QImage::Format_RGB32));
    }
    // After a failure the buffer may hold uninitialised or half-written pixels, so no frame is
    // built from it.
    if (!converted)
        return std::nullopt;
    CameraFrame frame;
    frame.width = size.width();
    frame.height = size.height();
    frame.planes.append(CameraPlane{buffer, stride});
    return frame;
}

QString QtCameraCapture::deviceKey(const QCameraDevice &device)
{
    // This text is the camera's identity: `listCameras` hands it out and `initialize` compares it
    // with freshly built keys, so both must go through here. The id tells apart two cameras of the
    // same model, whose descriptions are equal.
    return device.description() + QStringLiteral(" (") + QString::fromUtf8(device.id()) + QLatin1Char(')');
}

QCoro::Task<QList<CameraDescription>> QtCameraCapture::listCameras()
{
    QList<CameraDescription> cameras;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        cameras.append(CameraDescription{deviceKey(device)});
    co_return cameras;
}

std::unique_ptr<CameraController> QtCameraCapture::createController(const CameraDescription &camera,
                                                                    CameraResolutionPreset preset, int fps,
                                                                    bool /*enableAudio: the session has no audio input*/)
{
    // The device is not looked up yet; a camera unplugged since the listing shows up as an error
    // in `initialize`.
    return std::make_unique<QtCameraController>(camera.name, preset, fps);
}

QtCameraController::QtCameraController(QString key, CameraResolutionPreset preset, int fps)
    : m_key(std::move(key)), m_preset(preset), m_fps(fps)
{
}

QtCameraController::~QtCameraController()
{
    m_reader.reset(); // before the sink it reads goes
    if (m_camera)
        m_camera->stop();
}

QCoro::Task<> untilCameraSettles(QCamera *camera, std::chrono::milliseconds limit)
{
    auto wait = std::make_shared<Settlement>();
    const auto settle = [wait] { wait->settle(); };
    // The connections hold only the shared wait, never the camera or its owner, so either may go first.
    const QMetaObject::Connection connections[] = {
        QObject::connect(camera, &QCamera::activeChanged, camera, [wait](bool active) {
            if (active)
                wait->settle();
        }),
        QObject::connect(camera, &QCamera::errorOccurred, camera, settle),
        QObject::connect(camera, &QObject::destroyed, settle),
    };
    // The timer is not cancelled when the camera settles first. It may therefore fire after this
    // coroutine has ended, and its own share of the wait keeps that late call valid.
    QTimer::singleShot(limit, settle);
    SettlementAwaiter settled{wait}; // named: see async_flow.h on GCC 12
    co_await settled;
    // Works on the stored handles alone, as the camera may be gone by now; its connections have
    // then ended already and disconnecting does nothing.
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
}

QCoro::Task<void> QtCameraController::initialize()
{
    // The controller can be destroyed while this coroutine is suspended, so `self` has to be
    // tested before any member is touched after the wait.
    QPointer<QtCameraController> self(this);
    std::optional<QCameraDevice> device;
    for (const QCameraDevice &candidate : QMediaDevices::videoInputs())
        if (QtCameraCapture::deviceKey(candidate) == m_key)
            device = candidate;
    if (!device)
        throw CameraError(QStringLiteral("Brak kamery"));

    m_camera = std::make_unique<QCamera>(*device);
    const std::optional<QCameraFormat> format = chooseFormat(*device, m_preset, m_fps);
    if (format)
        m_camera->setCameraFormat(*format);
    m_session.setCamera(m_camera.get());
    m_session.setVideoSink(&m_sink);
    m_camera->start();
    // Waits only while the outcome is open. If `start` has already activated the camera or failed,
    // the signals have passed, and waiting for them could last the full `openingLimit`.
    if (!m_camera->isActive() && m_camera->error() == QCamera::NoError) {
        QCoro::Task<> settling = untilCameraSettles(m_camera.get(), openingLimit);
        co_await settling;
        if (!self || !m_camera)
            throw CameraError(QStringLiteral("Kamera zamknięta"));
    }
    if (!m_camera->isActive()) {
        // Reached on an error and on a timeout alike; a timeout may leave no error text, hence the
        // fallback message.
        const QString reason = m_camera->errorString();
        m_camera->stop();
        throw CameraError(reason.isEmpty() ? QStringLiteral("Kamera nie odpowiada") : reason);
    }
    // Set only once the camera is active, so a first opening that fails leaves `previewSize` with
    // none. Without a chosen format the empty size is replaced by the preset's.
    m_size = format ? format->resolution() : QSize();
    if (m_size->isEmpty())
        m_size = presetSize(m_preset);
}

std::optional<QSize> QtCameraController::previewSize() const
{
    // The camera may deliver another size than the format asked for; its frames tell.
    if (m_size && m_reader)
        if (const std::optional<QSize> delivered = m_reader->lastFrameSize())
            return delivered;
    return m_size;
}

void QtCameraController::startImageStream(FrameCallback callback)
{
    // Assigning alone would build the new reader while the old one still used the same sink; the
    // reset makes sure the old one goes first.
    m_reader.reset();
    m_reader = std::make_unique<VideoFrameReader>(m_sink, std::move(callback));
}

quint64 QtCameraController::droppedFrames() const
{
    // The count lives in the reader, so it is 0 before streaming and again after `dispose`.
    return m_reader ? m_reader->droppedFrames() : 0;
}

QCoro::Task<void> QtCameraController::dispose()
{
    // The reader goes before the camera stops, as in the destructor. The camera object and
    // `m_size` are kept, so a repeated call is harmless and `previewSize` still answers with the
    // size set at opening.
    m_reader.reset();
    if (m_camera)
        m_camera->stop();
    m_session.setCamera(nullptr);
    co_return;
}

} // namespace velkor
