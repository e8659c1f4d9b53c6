#include "scene_kit/static_layer_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr int tile = 32; // device pixels

bool wholeNumber(double value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

bool tileHoldsSomething(const QImage &picture, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(row[x]) != 0)
                return true;
    }
    return false;
}

// Runs of tiles that hold something, row of tiles by row of tiles, each run as one rectangle.
std::vector<QRect> filledStrips(const QImage &picture)
{
    std::vector<QRect> strips;
    for (int top = 0; top < picture.height(); top += tile) {
        int runStart = -1;
        for (int left = 0; left < picture.width() + tile; left += tile) { // one past the end closes the last run
            const QRect area = QRect(left, top, tile, tile).intersected(picture.rect());
            const bool filled = !area.isEmpty() && tileHoldsSomething(picture, area);
            if (filled && runStart < 0)
                runStart = left;
            if (!filled && runStart >= 0) {
                strips.push_back(QRect(QPoint(runStart, top), QPoint(left - 1, top + tile - 1)).intersected(
                    picture.rect()));
                runStart = -1;
            }
        }
    }
    return strips;
}

} // namespace

bool StaticLayerPicture::Kept::sameScale(QSizeF newSize, const QTransform &newDevice) const
{
    return !picture.isNull() && newSize == size && newDevice.m11() == device.m11() && newDevice.m22() == device.m22();
}

bool StaticLayerPicture::Kept::fits(QSizeF newSize, const QTransform &newDevice) const
{
    return current && sameScale(newSize, newDevice) && wholeNumber(newDevice.dx() - device.dx())
        && wholeNumber(newDevice.dy() - device.dy());
}

void StaticLayerPicture::Kept::make(const QPainter &painter, QSizeF newSize, const QRectF &bounds,
                                    const QTransform &newDevice, const std::function<void(QPainter &)> &draw)
{
    size = newSize;
    device = newDevice;
    strips.clear();
    const QRectF area = device.mapRect(bounds.intersected(QRectF(QPointF(), size)));
    origin = QPoint(int(std::floor(area.left())), int(std::floor(area.top())));
    const QSize pixels(int(std::ceil(area.right())) - origin.x(), int(std::ceil(area.bottom())) - origin.y());
    if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384) {
        picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied); // nothing of the layer is on the scene
        current = true;
        return;
    }
    // A picture of the same size is drawn over again where it is: one made anew on every redraw would be megabytes
    // allocated and freed per redraw, and on a pool thread they stay with that thread's heap.
    if (picture.size() != pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    current = true;
    {
        QPainter onto(&picture);
        onto.setRenderHints(painter.renderHints());
        onto.setTransform(device * QTransform::fromTranslate(-origin.x(), -origin.y()));
        draw(onto);
    }
    strips = filledStrips(picture);
}

void StaticLayerPicture::redraw()
{
    for (Kept &kept : m_kept)
        kept.current = false;
}

const StaticLayerPicture::Kept &StaticLayerPicture::keptFor(const QPainter &painter, QSizeF size, const QRectF &bounds,
                                                            const QTransform &device,
                                                            const std::function<void(QPainter &)> &draw)
{
    auto chosen = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.fits(size, device); });
    if (chosen == m_kept.end()) {
        // Drawn again into the picture of the same scale where there is one (its memory reused), else into the one
        // painted longest ago.
        chosen = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.sameScale(size, device); });
        if (chosen == m_kept.end())
            chosen = m_kept.end() - 1;
        chosen->make(painter, size, bounds, device, draw);
    }
    std::rotate(m_kept.begin(), chosen, chosen + 1);
    return m_kept.front();
}

void StaticLayerPicture::paint(QPainter &painter, QSizeF size, const QRectF &bounds,
                               const std::function<void(QPainter &)> &draw)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
    const Kept &kept = keptFor(painter, size, bounds, device, draw);
    const QPoint at = kept.origin + QPoint(int(std::round(device.dx() - kept.device.dx())),
                                           int(std::round(device.dy() - kept.device.dy())));
    painter.save();
    // Device pixels from here on: each strip is copied one to one.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    for (const QRect &strip : kept.strips)
        painter.drawImage(at + strip.topLeft(), kept.picture, strip);
    painter.restore();
}

} // namespace velkor
