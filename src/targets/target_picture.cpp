/*
 * Loads a picture in a single pixel format and works out where it lands in a box.
 */
#include "targets/target_picture.h"

#include "platform/asset_paths.h"
#include "targets/stage_picture_source.h"

#include <algorithm>

namespace velkor {

QImage readTargetPicture(const QString &source)
{
    const QImage image = decodeStagePicture(source, isAssetPath(source));
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRectF fittedPictureRect(QSizeF picture, const QRectF &box, PictureFit fit)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const double sx = box.width() / picture.width();
    const double sy = box.height() / picture.height();
    // A 200×100 picture in a 100×100 box has ratios 0.5 and 1: contain gives 100×50, cover 200×100
    // starting 50 left of the box.
    const double scale = fit == PictureFit::contain ? std::min(sx, sy) : std::max(sx, sy);
    const QSizeF size = picture * scale;
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace velkor
