#include "scene_kit/static_layer_picture.h"

#include <QPainter>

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

bool StaticLayerPicture::fits(QSizeF size, const QTransform &device) const
{
    return m_current && !m_picture.isNull() && size == m_size && device.m11() == m_device.m11()
        && device.m22() == m_device.m22()
        && wholeNumber(device.dx() - m_device.dx()) && wholeNumber(device.dy() - m_device.dy());
}

void StaticLayerPicture::make(const QPainter &painter, QSizeF size, const QRectF &bounds, const QTransform &device,
                              const std::function<void(QPainter &)> &draw)
{
    m_size = size;
    m_device = device;
    m_strips.clear();
    const QRectF area = device.mapRect(bounds.intersected(QRectF(QPointF(), size)));
    m_origin = QPoint(int(std::floor(area.left())), int(std::floor(area.top())));
    const QSize pixels(int(std::ceil(area.right())) - m_origin.x(), int(std::ceil(area.bottom())) - m_origin.y());
    if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384) {
        m_picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied); // nothing of the layer is on the scene
        m_current = true;
        return;
    }
    // A picture of the same size is drawn over again where it is: one made anew on every redraw would be megabytes
    // allocated and freed per redraw, and on a pool thread they stay with that thread's heap.
    if (m_picture.size() != pixels || m_picture.format() != QImage::Format_ARGB32_Premultiplied)
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    m_current = true;
    {
        QPainter picture(&m_picture);
        picture.setRenderHints(painter.renderHints());
        picture.setTransform(device * QTransform::fromTranslate(-m_origin.x(), -m_origin.y()));
        draw(picture);
    }
    m_strips = filledStrips(m_picture);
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
    if (!fits(size, device))
        make(painter, size, bounds, device, draw);
    const QPoint at = m_origin + QPoint(int(std::round(device.dx() - m_device.dx())),
                                        int(std::round(device.dy() - m_device.dy())));
    painter.save();
    // Device pixels from here on: each strip is copied one to one.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    for (const QRect &strip : m_strips)
        painter.drawImage(at + strip.topLeft(), m_picture, strip);
    painter.restore();
}

} // namespace velkor
