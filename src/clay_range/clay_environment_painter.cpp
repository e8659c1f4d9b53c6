#include "clay_range/clay_environment_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

void paintMeadow(QPainter &painter, QSizeF size, const QImage &meadow)
{
    const QRectF scene(QPointF(0, 0), size);
    if (!meadow.isNull()) {
        const QSizeF cover = QSizeF(meadow.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2), cover);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(scene);
        painter.drawImage(target, meadow);
        painter.restore();
    }
    QLinearGradient shade(scene.topLeft(), scene.bottomLeft());
    shade.setColorAt(0, QColor(12, 40, 18, qRound(0.09 * 255)));
    shade.setColorAt(0.55, QColor(12, 40, 18, 0));
    shade.setColorAt(1, QColor(12, 40, 18, qRound(0.15 * 255)));
    painter.fillRect(scene, shade);
}

} // namespace

ClayEnvironmentPainter::ClayEnvironmentPainter(QImage meadow)
    : m_meadow(std::move(meadow))
{
}

void ClayEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    const QSize pixels(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (pixels.isEmpty())
        return;
    if (m_composedSize != pixels) {
        m_composed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_composed.fill(Qt::black);
        QPainter composer(&m_composed);
        paintMeadow(composer, size, m_meadow);
        composer.end();
        m_composedSize = pixels;
    }
    painter.drawImage(QPointF(0, 0), m_composed);
}

} // namespace velkor
