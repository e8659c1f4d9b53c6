#include "platform/device_row_bands.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The engine draws up to (spans + 32) / 64 parts at once: 64 rows of one span are one part, on the caller.
constexpr int deviceBandRows = 64;

} // namespace

int paintInDeviceRows(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw)
{
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = painter.deviceTransform();
    // What lies between the world and the device.
    const QTransform between = world.inverted() * toDevice;
    const bool bands = toDevice.type() <= QTransform::TxScale && toDevice.m22() > 0 && world.isInvertible()
                       && between.type() <= QTransform::TxScale && between.m22() > 0;
    const QRectF rows = toDevice.mapRect(area);
    const int first = int(std::floor(rows.top()));
    const int end = int(std::ceil(rows.bottom()));
    if (!bands || end - first <= deviceBandRows) {
        draw(painter);
        return 1;
    }
    // The world under which the painter's coordinates are the device's, but for a rounding error that a clip of
    // whole pixels takes back out.
    const QTransform deviceWorld = between.inverted();
    const int left = int(std::floor(rows.left())) - 1;
    const int width = int(std::ceil(rows.right())) + 1 - left;
    int calls = 0;
    for (int top = first; top < end; top += deviceBandRows, ++calls) {
        painter.save();
        painter.setWorldTransform(deviceWorld);
        painter.setClipRect(QRect(left, top, width, std::min(deviceBandRows, end - top)), Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw(painter);
        painter.restore();
    }
    return calls;
}

} // namespace velkor
