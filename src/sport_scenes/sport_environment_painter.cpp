#include "sport_scenes/sport_environment_painter.h"

#include "targets/target_picture.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

void compose(QPainter &painter, QSizeF size, const QImage &picture)
{
    const QRectF scene(QPointF(0, 0), size);
    if (!picture.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(scene);
        painter.drawImage(fittedPictureRect(picture.size(), scene, PictureFit::cover), picture);
        painter.restore();
    }
    QLinearGradient shade(scene.topLeft(), scene.bottomLeft());
    shade.setColorAt(0, QColor::fromRgba(0x55020A0B));
    shade.setColorAt(0.5, QColor::fromRgba(0x00020A0B));
    shade.setColorAt(1, QColor::fromRgba(0x40020909));
    painter.fillRect(scene, shade);
}

} // namespace

SportEnvironmentPainter::SportEnvironmentPainter(QImage picture)
    : m_picture(std::move(picture))
{
}

void SportEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    const QSize pixels(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (pixels.isEmpty())
        return;
    if (m_composed.size() != pixels) {
        m_composed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_composed.fill(Qt::black);
        QPainter composer(&m_composed);
        compose(composer, size, m_picture);
    }
    painter.drawImage(QPointF(0, 0), m_composed);
}

} // namespace velkor
