/*
 * Builds a still background in layers, black, then the picture, then the shade, and keeps the
 * result for repaints. paint composes again only when the whole-pixel size differs from that of
 * the kept image; otherwise it just draws that image.
 */
#include "scene_kit/covered_backdrop.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

QSize wholePixels(QSizeF size)
{
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

} // namespace

void fillShade(QPainter &painter, const QRectF &area, const std::vector<ShadeStop> &shade)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    for (const ShadeStop &stop : shade)
        gradient.setColorAt(stop.at, stop.colour);
    painter.fillRect(area, gradient);
}

QImage composeCoveredBackdrop(QSizeF size, const QImage &picture, const std::vector<ShadeStop> &shade)
{
    QImage composed(wholePixels(size), QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so each is set before anything is blended over it.
    composed.fill(Qt::black);
    QPainter painter(&composed);
    const QRectF scene(QPointF(0, 0), size);
    if (!picture.isNull()) {
        // One side of the cover is exactly the scene's, so an edge of the picture lands on the scene's edge.
        const QSizeF cover = QSizeF(picture.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
        // A 200 × 100 picture on a 100 × 100 scene keeps its size and starts at x = -50, losing 50
        // columns on either side.
        const QRectF target(QPointF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2), cover);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(scene);
        painter.drawImage(target, picture);
        painter.restore();
    }
    fillShade(painter, scene, shade);
    return composed;
}

CoveredBackdrop::CoveredBackdrop(QImage picture, std::initializer_list<ShadeStop> shade)
    : m_picture(std::move(picture)), m_shade(shade)
{
}

void CoveredBackdrop::paint(QPainter &painter, QSizeF size)
{
    const QSize pixels = wholePixels(size);
    if (pixels.isEmpty())
        return;
    // Compared in whole pixels: widths 99.2 and 99.8 both round up to 100 and share one
    // composition.
    if (m_composed.size() != pixels)
        m_composed = composeCoveredBackdrop(size, m_picture, m_shade);
    painter.drawImage(QPointF(0, 0), m_composed);
}

} // namespace velkor
