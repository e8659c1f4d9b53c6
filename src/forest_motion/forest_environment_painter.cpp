#include "forest_motion/forest_environment_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

void paintClearing(QPainter &painter, QSizeF size, const QImage &background)
{
    const QRectF scene(QPointF(0, 0), size);
    if (!background.isNull()) {
        const QSizeF cover = QSizeF(background.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2), cover);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(scene);
        painter.drawImage(target, background);
        painter.restore();
    }
    QLinearGradient veil(scene.topLeft(), scene.bottomLeft());
    veil.setColorAt(0, QColor::fromRgba(0xB307171C));
    veil.setColorAt(0.6, QColor::fromRgba(0x17101E18));
    veil.setColorAt(1, QColor::fromRgba(0x8F071117));
    painter.fillRect(scene, veil);
}

} // namespace

ForestEnvironmentPainter::ForestEnvironmentPainter(QImage background)
    : m_background(std::move(background))
{
}

void ForestEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    const QSize pixels(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (pixels.isEmpty())
        return;
    if (m_composedSize != pixels) {
        m_composed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_composed.fill(Qt::black);
        QPainter composer(&m_composed);
        paintClearing(composer, size, m_background);
        composer.end();
        m_composedSize = pixels;
    }
    painter.drawImage(QPointF(0, 0), m_composed);
}

} // namespace velkor
