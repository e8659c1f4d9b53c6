/*
 * Paints a photograph, cropped to cover the view and veiled, from a composed copy kept between
 * frames. paint() asks the range for its photograph each time and calls compose() again only when
 * the photograph or the pixel size differs from the last composition.
 */
#include "training/indoor_range_painter.h"

#include "platform/app_palette.h"
#include "training/indoor_range.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

// The part of `image` that, scaled uniformly to `target`, covers it: centred, the overflow cut off.
QRectF coverSource(QSizeF image, QSizeF target)
{
    // The larger ratio wins, so neither side falls short. A 1600x900 image on an 800x800 target
    // scales by 800/900, which shows a 900x900 part starting at x 350, y 0.
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
}

QImage compose(const QImage &photo, QSize pixels, double devicePixelRatio)
{
    QImage composed(pixels, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(pixels));
    painter.drawImage(target, photo, coverSource(QSizeF(photo.size()), target.size()));

    QLinearGradient veil(target.topLeft(), target.bottomLeft());
    veil.setColorAt(0, AppPalette::withAlpha(AppPalette::hudBackdrop, 154));
    veil.setColorAt(0.45, AppPalette::withAlpha(AppPalette::hudBackdrop, 0));
    veil.setColorAt(1, AppPalette::withAlpha(AppPalette::hudBackdrop, 96));
    painter.fillRect(target, veil);
    painter.end();
    // Set only after painting: until then the image has ratio 1, so `target` is measured in its
    // real pixels.
    composed.setDevicePixelRatio(devicePixelRatio);
    return composed;
}

} // namespace

IndoorRangePainter::IndoorRangePainter(const IndoorRange &range)
    : m_range(&range)
{
}

IndoorRangePainter::IndoorRangePainter()
    : IndoorRangePainter(IndoorRange::shared())
{
}

void IndoorRangePainter::paint(QPainter &painter, QSizeF size)
{
    const QImage photo = m_range->image();
    if (photo.isNull() || size.isEmpty())
        return;
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so a fractional edge is still covered: 100.5 at ratio 1.5 is 150.75 and becomes
    // 151 pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    if (m_composed.isNull() || m_composed.size() != pixels || m_composedFrom != photo.cacheKey()) {
        m_composed = compose(photo, pixels, ratio);
        m_composedFrom = photo.cacheKey();
    }
    painter.drawImage(QRectF(QPointF(0, 0), size), m_composed);
}

} // namespace velkor
