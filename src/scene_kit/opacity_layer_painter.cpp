/*
 * Runs a drawing callback into a cached image, then composites the used pixels onto the canvas in
 * one step. Full opacity bypasses the image. Since the image outlives the call, pixels outside the
 * current region may be stale, so clear, clip and composite must share one rectangle.
 */
#include "scene_kit/opacity_layer_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace velkor {

void OpacityLayerPainter::paint(QPainter &painter, QSizeF size, double opacity, QPointF offset,
                                const std::function<void(QPainter &)> &draw, const QRectF &bounds)
{
    // The negated test also catches NaN, which `opacity <= 0` would let through.
    if (!(opacity > 0) || size.isEmpty())
        return;
    if (opacity >= 1) {
        painter.save();
        painter.translate(offset);
        draw(painter);
        painter.restore();
        return;
    }

    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (m_layer.size() != pixels || m_layer.devicePixelRatio() != ratio) {
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(ratio);
    }
    const QRectF whole(QPointF(0, 0), size);
    // The part of the layer in use, in whole device pixels so the clear leaves no stale edge behind.
    const QRectF used = bounds.isNull() ? whole : bounds.intersected(whole);
    if (used.isEmpty())
        return;
    // Rounds outward: at ratio 1.5, logical x 1 to 3 is 1.5 to 4.5, giving pixel columns 1 to 4.
    const QRect usedPixels = QRectF(used.topLeft() * ratio, used.size() * ratio).toAlignedRect() &
                             QRect(QPoint(0, 0), pixels);
    const QRectF usedLogical(QPointF(usedPixels.topLeft()) / ratio, QSizeF(usedPixels.size()) / ratio);

    {
        QPainter layer(&m_layer);
        // Source mode overwrites; blending transparent over old pixels would leave them unchanged.
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.fillRect(usedLogical, Qt::transparent);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setRenderHints(painter.renderHints());
        layer.setClipRect(usedLogical);
        draw(layer);
    }

    painter.save();
    // Multiplies, so the caller's own fade still counts: 0.5 under 0.5 gives 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(usedLogical.translated(offset), m_layer, QRectF(usedPixels));
    painter.restore();
}

} // namespace velkor
