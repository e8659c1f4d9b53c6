#include "scene_kit/row_bands.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The raster engine fills up to (rows + 32) / 64 parts at once: a band of 64 rows is one part, on the caller.
constexpr int bandRows = 64;

} // namespace

void paintInRowBands(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw)
{
    paintInRowBands(painter, area, bandRows, draw);
}

void paintInRowBands(QPainter &painter, const QRectF &area, int bandHeight,
                     const std::function<void(QPainter &)> &draw)
{
    const int height = std::max(bandHeight, 1);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() <= 0 || painter.device() == nullptr) {
        draw(painter);
        return;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    const QRectF device(0, 0, painter.device()->width() * ratio, painter.device()->height() * ratio);
    const QRectF rows = toDevice.mapRect(area) & device;
    const int first = int(std::floor(rows.top()));
    const int end = int(std::ceil(rows.bottom()));
    if (end - first <= height) {
        if (end > first)
            draw(painter);
        return;
    }
    // A band outside the painter's clip draws nothing and is left out (a stripe of a larger fill clips to a few
    // bands); the bands stay where they are, so that what is drawn is cut where it always is.
    double clipTop = first, clipBottom = end;
    if (painter.hasClipping()) {
        const QRectF clip = toDevice.mapRect(painter.clipBoundingRect());
        clipTop = std::floor(clip.top());
        clipBottom = std::ceil(clip.bottom());
    }
    // Bands of whole device rows across the whole device (what is drawn may reach beyond `area` sideways), taken
    // back into the painter's coordinates for the clip.
    const QTransform fromDevice = toDevice.inverted();
    for (int top = first; top < end; top += height) {
        const int bottom = std::min(end, top + height);
        if (bottom <= clipTop || top >= clipBottom)
            continue;
        const QRectF band = fromDevice.mapRect(QRectF(device.left(), top, device.width(), bottom - top));
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        draw(painter);
        painter.restore();
    }
}

} // namespace velkor
