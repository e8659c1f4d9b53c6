#include "platform/outlined_panel.h"

#include "platform/pool_jobs.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace velkor {

namespace {

// The raster engine hands a fill of (rows + 32) / 64 >= 2 parts to its worker threads: 64 rows stay one part.
constexpr int bandRows = 64;

// The panel's shape as QPainter draws it: the reference the kept pictures are taken from, and what a painter the
// pictures cannot serve draws. An invalid colour leaves its part out.
void drawShape(QPainter &painter, const QRect &rect, double radius, bool outlined, const QColor &border,
               const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (outlined) {
        painter.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect), radius, radius);
        painter.fillPath(shape, fill);
    }
}

// Draws the shape on a thread of the pool where the painter paints into a picture: the engine hands a fill or
// stroke of many spans (a thin border along a panel's long sides lays one span a pixel) to its worker threads in
// parts unless it runs on one of them, so the caller waits once instead of for every part. Solid colour spans come
// out the same whichever thread lays them.
void drawShapeWhole(QPainter &painter, const std::function<void()> &draw)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr
        || device->devType() != QInternal::Image) {
        draw();
        return;
    }
    runPoolJobsOffCaller(1, 1, [&draw](int) { draw(); });
}

void fillInBands(QPainter &painter, const QRect &area, const QColor &fill)
{
    for (int top = area.top(); top <= area.bottom(); top += bandRows)
        painter.fillRect(QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)), fill);
}

} // namespace

void OutlinedPanel::paint(QPainter &painter, const QRect &rect, double radius, const QColor &border,
                          const QColor &fill)
{
    Key key;
    key.outlined = true;
    key.border = border;
    key.fill = fill;
    key.radius = radius;
    key.rect = rect;
    paintKept(painter, rect, key);
}

void OutlinedPanel::paintFill(QPainter &painter, const QRect &rect, double radius, const QColor &fill)
{
    Key key;
    key.fill = fill;
    key.radius = radius;
    key.rect = rect;
    paintKept(painter, rect, key);
}

void OutlinedPanel::paintKept(QPainter &painter, const QRect &rect, Key key)
{
    const QPaintDevice *device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    key.ratio = device ? device->devicePixelRatio() : 0;
    const QPointF origin = toDevice.map(QPointF(rect.topLeft()));
    // Each corner's arc stays within `corner` pixels of its sides, the border and its antialiased edge within
    // `edge` pixels of the rectangle's sides: everything else is the fill alone.
    const int corner = static_cast<int>(std::ceil(key.radius)) + 2;
    const int edge = 2;
    const bool exact = key.ratio >= 1 && key.ratio == std::round(key.ratio) && toDevice.type() <= QTransform::TxScale
                       && toDevice.m11() == key.ratio && toDevice.m22() == key.ratio
                       && origin == QPointF(std::round(origin.x()), std::round(origin.y()))
                       && painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!exact || rect.width() < 2 * corner || rect.height() < 2 * corner) {
        // At another scale (the light guard's small copy of the window) the last result is written again while
        // the panel and the pixels beneath it stay.
        const std::optional<DrawnOverPixels::Place> place = DrawnOverPixels::placeOf(painter, QRectF(rect));
        if (place && key == m_overKey && m_over.lay(*place)) {
            ++m_laidPaints;
            return;
        }
        if (place)
            m_over.keepBeneath(*place);
        painter.save();
        drawShapeWhole(painter, [&] { drawShape(painter, rect, key.radius, key.outlined, key.border, key.fill); });
        painter.restore();
        if (place) {
            m_over.keepResult(*place);
            m_overKey = key;
        }
        return;
    }

    if (!(key == m_key) || m_fill.isNull()) {
        // Drawn where the panel's device pixels fall on the picture's: the same transform but for a whole number
        // of device pixels, so the rasteriser meets the same fractions of a pixel and leaves the same coverage.
        const QTransform onPicture(key.ratio, 0, 0, key.ratio, toDevice.dx() - origin.x(), toDevice.dy() - origin.y());
        const auto layer = [&](const QColor &border, const QColor &fill) {
            QImage picture(rect.size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter drawing(&picture);
            drawing.setTransform(onPicture);
            drawShape(drawing, rect, key.radius, key.outlined, border, fill);
            drawing.end();
            picture.setDevicePixelRatio(key.ratio);
            return picture;
        };
        // The fill and the border apart, as the rasteriser lays them one after the other.
        m_fill = layer(QColor(), key.fill);
        m_border = key.outlined && key.border.isValid() ? layer(key.border, QColor()) : QImage();
        if (!m_border.isNull()) {
            // The corners' border is drawn as it is (below): the picture holds only the straight sides'.
            const int span = corner * int(key.ratio);
            const int right = m_border.width() - span;
            const int bottom = m_border.height() - span;
            for (const QPoint at : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
                for (int row = at.y(); row < at.y() + span; ++row)
                    std::memset(m_border.scanLine(row) + qsizetype(at.x()) * 4, 0, std::size_t(span) * 4);
            }
        }
        m_key = key;
        ++m_pictureDraws;
    }

    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    const QRect edges[] = {
        QRect(0, 0, corner, corner),                   // the corners
        QRect(w - corner, 0, corner, corner),
        QRect(0, h - corner, corner, corner),
        QRect(w - corner, h - corner, corner, corner),
        QRect(corner, 0, w - 2 * corner, edge),        // the top side
        QRect(corner, h - edge, w - 2 * corner, edge), // the bottom side
        QRect(0, corner, edge, h - 2 * corner),        // the left side
        QRect(w - edge, corner, edge, h - 2 * corner), // the right side
    };
    painter.save();
    for (const QRect &part : edges) {
        const QRectF target = QRectF(part).translated(x, y);
        const QRectF source(QPointF(part.topLeft()) * key.ratio, QSizeF(part.size()) * key.ratio);
        painter.drawImage(target, m_fill, source);
        if (!m_border.isNull())
            painter.drawImage(target, m_border, source);
    }
    if (!m_border.isNull()) {
        // A thin pen's arc may lay a pixel twice, which a picture laid once does not repeat to the last bit: the
        // corners' border is drawn as it is, each within its corner.
        const QRect corners[] = {
            QRect(x, y, corner, corner),
            QRect(x + w - corner, y, corner, corner),
            QRect(x, y + h - corner, corner, corner),
            QRect(x + w - corner, y + h - corner, corner, corner),
        };
        const Qt::ClipOperation clipping = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
        for (const QRect &part : corners) {
            painter.save();
            painter.setClipRect(part, clipping);
            drawShape(painter, rect, key.radius, key.outlined, key.border, QColor());
            painter.restore();
        }
    }
    // The inside: between the sides, and above and below that between the corners.
    fillInBands(painter, QRect(x + edge, y + corner, w - 2 * edge, h - 2 * corner), key.fill);
    fillInBands(painter, QRect(x + corner, y + edge, w - 2 * corner, corner - edge), key.fill);
    fillInBands(painter, QRect(x + corner, y + h - corner, w - 2 * corner, corner - edge), key.fill);
    painter.restore();
}

} // namespace velkor
