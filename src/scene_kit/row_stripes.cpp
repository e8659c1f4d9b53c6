#include "scene_kit/row_stripes.h"

#include "platform/pool_jobs.h"
#include "scene_kit/row_bands.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velkor {

namespace {

// Fewer rows than the raster engine hands to its own worker threads, so a stripe stays on whoever draws it.
constexpr int stripeRows = 64;

// How many stripes `rows` rows are cut into for `threads` threads: stripes of at most stripeRows rows, as many for
// every thread (and no more than rows), so that no thread is left drawing a last stripe alone while the others wait.
int stripeCount(int rows, int threads)
{
    const int fewest = (rows + stripeRows - 1) / stripeRows;
    return std::min((fewest + threads - 1) / threads * threads, rows);
}

void drawStripe(QPainter &painter, const QRectF &band, const std::function<void(QPainter &)> &draw)
{
    painter.save();
    painter.setClipRect(band, Qt::IntersectClip);
    draw(painter);
    painter.restore();
}

void paintStripes(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw, int pixelCost)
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
    const int first = int(std::floor(rows.top()));
    const int end = int(std::ceil(rows.bottom()));
    const int threads =
        rows.isEmpty() ? 1 : poolThreadsFor(qsizetype(std::ceil(rows.width())) * (end - first) * pixelCost);
    if (threads < 2) {
        paintInRowBands(painter, area, draw);
        return;
    }

    // The painter writes these very pixels: an image being painted on is never shared, so its bits are its own.
    uchar *const bits = const_cast<uchar *>(image->constBits());
    const int width = image->width();
    const int height = image->height();
    const qsizetype bytesPerLine = image->bytesPerLine();
    const QTransform fromDevice = toDevice.inverted();
    // The caller's painter changes while it draws its own stripes: helpers take its state from here.
    const QPainter::RenderHints hints = painter.renderHints();
    const qreal opacity = painter.opacity();
    const QPainter::CompositionMode mode = painter.compositionMode();
    const QThread *const caller = QThread::currentThread();
    // Rows shared out evenly: stripes one row apart at most.
    const int stripes = stripeCount(end - first, threads);
    const auto rowOf = [&](int stripe) { return first + int(qint64(end - first) * stripe / stripes); };
    const auto drawJob = [&](int stripe) {
        const int top = rowOf(stripe);
        const QRectF band = fromDevice.mapRect(QRectF(0, top, width, rowOf(stripe + 1) - top));
        if (QThread::currentThread() == caller) {
            drawStripe(painter, band, draw);
            return;
        }
        // A helper's painter on a picture of its own over the same pixels, ended before the caller hears of it.
        QImage pixels(bits, width, height, bytesPerLine, QImage::Format_ARGB32_Premultiplied);
        QPainter helper(&pixels);
        helper.setRenderHints(hints);
        helper.setOpacity(opacity);
        helper.setCompositionMode(mode);
        // In device pixels under the caller's whole transform: the raster engine then maps every coordinate with
        // the very matrix the caller's painter uses, whatever the caller's pixel ratio.
        helper.setWorldTransform(toDevice);
        if (clip)
            helper.setClipRect(*clip);
        drawStripe(helper, band, draw);
    };
    runPoolJobs(stripes, threads, drawJob);
}

} // namespace

void paintInRowStripes(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw,
                       int pixelCost)
{
    paintStripes(painter, area, draw, std::max(1, pixelCost));
}

} // namespace velkor
