#include "sport_scenes/steel_plate_stamps.h"

#include "sport_scenes/sport_targets_painter.h"

#include <QDataStream>
#include <QIODevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velkor {

void SteelPlateStamps::plate(QPainter &painter, const SportTargetsPainter &steel, const QPainterPath &path, bool dark,
                             bool gold)
{
    const QTransform toDevice = painter.worldTransform();
    if (toDevice.type() > QTransform::TxTranslate) {
        steel.steel(painter, path, dark, gold);
        return;
    }
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Everything steel draws lies within the outline grown by the shadow's offset and the outline's half width.
    const QRectF bounds = path.boundingRect().adjusted(-2, -2, 4, 5);
    const QRectF device(toDevice.map(bounds.topLeft()) * ratio, bounds.size() * ratio);
    const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
    const QSize pixels(int(std::ceil(device.right())) - origin.x() + 1,
                       int(std::ceil(device.bottom())) - origin.y() + 1);
    if (!device.isValid() || pixels.width() > 2048 || pixels.height() > 2048) {
        steel.steel(painter, path, dark, gold);
        return;
    }
    // The plate relative to its whole-pixel origin, so the picture holds the pixels a paint in place gives.
    const QPointF shift = QPointF(origin) / ratio - toDevice.map(QPointF(0, 0));
    const QPainterPath local = path.translated(-shift);
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        stream << ratio << dark << gold << local;
    }
    Stamp &stamp = m_stamps[key];
    if (stamp.picture.isNull()) {
        stamp.picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        stamp.picture.fill(Qt::transparent);
        {
            QPainter p(&stamp.picture);
            p.scale(ratio, ratio);
            steel.steel(p, local, dark, gold);
        }
        stamp.picture.setDevicePixelRatio(ratio);
    }
    stamp.usedIn = m_paints;
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(origin) / ratio, stamp.picture);
    painter.restore();
}

void SteelPlateStamps::dropUnused()
{
    // Plates that were not drawn in this paint have fallen or moved: their pictures go.
    for (auto stamp = m_stamps.begin(); stamp != m_stamps.end();) {
        if (stamp->usedIn != m_paints)
            stamp = m_stamps.erase(stamp);
        else
            ++stamp;
    }
}

} // namespace velkor
