#include "platform/laid_veil.h"

#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"
#include "platform/pool_jobs.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The raster engine hands a fill of (rows + 32) / 64 >= 2 parts to its worker threads: 64 rows stay one part.
constexpr int engineBandRows = 64;

// The painter's own fill of `rect` at `opacity`, cut into bands of whole device rows by a clip: a plain fill lays
// one span a row, so each band stays on this thread and every pixel gets what one fill gives it. Under a transform
// that turns, or where device pixels cannot be named exactly, it is one fill.
void fillInDeviceBands(QPainter &painter, const QRect &rect, const QColor &colour, double opacity)
{
    painter.save();
    // Left as it is at full opacity: a painter may carry one from a widget around it.
    if (opacity != 1.0)
        painter.setOpacity(opacity);
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = painter.deviceTransform();
    // The world transform under which the painter's coordinates are the device's: what lies between the world and
    // the device (a widget's place in the picture it is rendered into) taken back out.
    const QTransform deviceWorld = toDevice.inverted() * world;
    const bool bands = toDevice.type() <= QTransform::TxScale && toDevice.m22() > 0 && painter.device() != nullptr
                       && deviceWorld.type() <= QTransform::TxTranslate
                       && deviceWorld.dx() == std::round(deviceWorld.dx())
                       && deviceWorld.dy() == std::round(deviceWorld.dy());
    const QRectF rows = toDevice.mapRect(QRectF(rect));
    const int first = bands ? int(std::floor(rows.top())) : 0;
    const int end = bands ? int(std::ceil(rows.bottom())) : 0;
    if (end - first <= engineBandRows) {
        painter.fillRect(rect, colour);
        painter.restore();
        return;
    }
    const int left = int(std::floor(rows.left())) - 1;
    const int width = int(std::ceil(rows.right())) + 1 - left;
    for (int top = first; top < end; top += engineBandRows) {
        painter.save();
        painter.setWorldTransform(deviceWorld);
        painter.setClipRect(QRect(left, top, width, std::min(engineBandRows, end - top)), Qt::IntersectClip);
        painter.setWorldTransform(world);
        painter.fillRect(rect, colour);
        painter.restore();
    }
    painter.restore();
}

} // namespace

quint32 LaidVeil::enginePixel(const QColor &colour, double opacity)
{
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    {
        QPainter fill(&one);
        fill.setOpacity(opacity);
        fill.fillRect(QRect(0, 0, 1, 1), colour);
    }
    return *reinterpret_cast<const quint32 *>(one.constScanLine(0));
}

void LaidVeil::lay(QPainter &painter, const QRect &rect, const QColor &colour, double opacity)
{
    const std::optional<PainterPixels> pixels = painterPixels(painter);
    if (!pixels) {
        fillInDeviceBands(painter, rect, colour, opacity);
        return;
    }
    if (colour != m_colour || opacity != m_opacity || m_row.empty()) {
        m_colour = colour;
        m_opacity = opacity;
        m_pixel = enginePixel(colour, opacity);
        m_row.assign(m_row.size(), m_pixel);
    }
    const QRegion area = pixels->writable & rect.translated(pixels->origin);
    const std::vector<QRect> rects(area.begin(), area.end());
    qsizetype count = 0;
    int widest = 0;
    for (const QRect &part : rects) {
        count += qsizetype(part.width()) * part.height();
        widest = std::max(widest, part.width());
    }
    if (m_row.size() < std::size_t(widest))
        m_row.resize(std::size_t(widest), m_pixel);
    // The window thread takes its part of the rows, as the pool's threads take theirs.
    runRowJobs(rects, poolThreadsFor(count), [&](int part, int top, int end) {
        const QRect &laid = rects[std::size_t(part)];
        for (int y = top; y < end; ++y)
            layRowOver(m_row.data(), pixels->row(y) + laid.x(), laid.width());
    });
}

} // namespace velkor
