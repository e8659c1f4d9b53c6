/*
 * Paints the car park picture to cover the scene and lays a vertical veil over it; with a null
 * picture just the veil is drawn.
 */
#include "parking/parking_environment_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace velkor {

ParkingEnvironmentPainter::ParkingEnvironmentPainter(QImage background) : m_background(std::move(background))
{
}

void ParkingEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    const QRectF scene(QPointF(), size);
    if (!m_background.isNull()) {
        // The part of the picture that covers the scene when scaled uniformly to fill it, centred.
        const QSizeF picture(m_background.size());
        // The larger ratio fills both directions and crops the surplus. For a 1000 × 1000 picture
        // in a 1600 × 900 scene the scale is 1.6, so 1000 × 562.5 of it is shown, starting 218.75
        // from its top.
        const double scale = std::max(size.width() / picture.width(), size.height() / picture.height());
        const QSizeF shown(size.width() / scale, size.height() / scale);
        const QRectF source(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2),
                            shown);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(scene, m_background, source);
        painter.restore();
    }
    QLinearGradient veil(0, 0, 0, size.height());
    // The colour stays the same and just the alpha changes, so the fade adds no tint.
    veil.setColorAt(0, QColor::fromRgba(0x60071016));
    veil.setColorAt(0.35, QColor::fromRgba(0x00071016));
    veil.setColorAt(1, QColor::fromRgba(0x33071016));
    painter.fillRect(scene, veil);
}

} // namespace velkor
