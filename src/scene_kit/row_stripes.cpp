#include "scene_kit/row_stripes.h"

#include "scene_kit/row_bands.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace velkor {

namespace {

// Fewer rows than the raster engine hands to its own worker threads, so a stripe stays on whoever draws it.
constexpr int stripeRows = 64;

// How many threads share a fill of `pixels`: one for every 192 K pixels (a tenth of a full-HD screen), up to four
// and to half the machine's threads, so that the camera's analysis keeps cores of its own; one where starting a
// thread costs more than it saves, or on a pool thread already.
int threadsFor(qsizetype pixels)
{
    constexpr qsizetype pixelsPerThread = 192 * 1024;
    constexpr int mostThreads = 4;
    const int threads = QThread::idealThreadCount();
    if (pixels < 2 * pixelsPerThread || threads < 2 || QThreadPool::globalInstance()->contains(QThread::currentThread()))
        return 1;
    return int(std::clamp<qsizetype>(pixels / pixelsPerThread, 2, std::clamp(threads / 2, 2, mostThreads)));
}

// What a helper needs to draw stripes as the caller's painter would: the pixels and the painter's state.
struct Stripes {
    uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QTransform toDevice;
    QTransform fromDevice;
    std::optional<QRectF> clip;
    QPainter::RenderHints hints;
    qreal opacity = 1;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    int first = 0;      // the first device row
    int end = 0;        // one past the last device row
    int count = 0;      // stripes
    double deviceWidth = 0;

    // Stripe `stripe` in the painter's coordinates, across the whole device.
    QRectF band(int stripe) const
    {
        const int top = first + stripe * stripeRows;
        const int bottom = std::min(end, top + stripeRows);
        return fromDevice.mapRect(QRectF(0, top, deviceWidth, bottom - top));
    }
};

struct Shared {
    std::atomic<int> next{0};
    QSemaphore finished; // one for each stripe a helper has drawn, released once its painter has ended
    const std::function<void(QPainter &)> *draw = nullptr;
};

void drawStripe(QPainter &painter, const QRectF &band, const std::function<void(QPainter &)> &draw)
{
    painter.save();
    painter.setClipRect(band, Qt::IntersectClip);
    draw(painter);
    painter.restore();
}

// A helper takes stripes until none is left. Its painter is made only once it holds one, on a picture of its own
// over the caller's pixels, and ended before it tells the caller: a helper that a busy machine starts late finds
// nothing left and touches nothing of the caller's.
void helpWith(const std::shared_ptr<Shared> &shared, const Stripes &stripes)
{
    std::optional<QImage> pixels;
    std::optional<QPainter> painter;
    int drawn = 0;
    for (int stripe = shared->next++; stripe < stripes.count; stripe = shared->next++) {
        if (!painter) {
            pixels.emplace(stripes.bits, stripes.width, stripes.height, stripes.bytesPerLine,
                           QImage::Format_ARGB32_Premultiplied);
            painter.emplace(&*pixels);
            painter->setRenderHints(stripes.hints);
            painter->setOpacity(stripes.opacity);
            painter->setCompositionMode(stripes.mode);
            // In device pixels under the caller's whole transform: the raster engine then maps every coordinate
            // with the very matrix the caller's painter uses, whatever the caller's pixel ratio.
            painter->setWorldTransform(stripes.toDevice);
            if (stripes.clip)
                painter->setClipRect(*stripes.clip);
        }
        drawStripe(*painter, stripes.band(stripe), *shared->draw);
        ++drawn;
    }
    painter.reset();
    pixels.reset();
    shared->finished.release(drawn);
}

} // namespace

void paintInRowStripes(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw)
{
    QPaintDevice *device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    auto *image = device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    if (image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied
        || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) {
        paintInRowBands(painter, area, draw);
        return;
    }
    std::optional<QRectF> clip;
    QRectF rows = toDevice.mapRect(area) & QRectF(image->rect());
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1) {
            paintInRowBands(painter, area, draw);
            return;
        }
        clip = painter.clipBoundingRect();
        rows &= toDevice.mapRect(*clip);
    }

    Stripes stripes;
    stripes.first = int(std::floor(rows.top()));
    stripes.end = int(std::ceil(rows.bottom()));
    const int threads = rows.isEmpty() ? 1 : threadsFor(qsizetype(std::ceil(rows.width())) * (stripes.end - stripes.first));
    if (threads < 2) {
        paintInRowBands(painter, area, draw);
        return;
    }
    // The painter writes these very pixels: an image being painted on is never shared, so its bits are its own.
    stripes.bits = const_cast<uchar *>(image->constBits());
    stripes.width = image->width();
    stripes.height = image->height();
    stripes.bytesPerLine = image->bytesPerLine();
    stripes.toDevice = toDevice;
    stripes.fromDevice = toDevice.inverted();
    stripes.clip = clip;
    stripes.hints = painter.renderHints();
    stripes.opacity = painter.opacity();
    stripes.mode = painter.compositionMode();
    stripes.count = (stripes.end - stripes.first + stripeRows - 1) / stripeRows;
    stripes.deviceWidth = image->width();

    const auto shared = std::make_shared<Shared>();
    shared->draw = &draw;
    for (int helper = 1; helper < threads; ++helper) {
        if (!QThreadPool::globalInstance()->tryStart([shared, stripes] { helpWith(shared, stripes); }))
            break;
    }
    int mine = 0;
    for (int stripe = shared->next++; stripe < stripes.count; stripe = shared->next++) {
        drawStripe(painter, stripes.band(stripe), draw);
        ++mine;
    }
    shared->finished.acquire(stripes.count - mine);
}

} // namespace velkor
