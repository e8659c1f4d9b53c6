/*
 * Paints the cached stage backdrop over a black card, placed by the cover fit.
 */
#include "forest_patrol/patrol_preview.h"

#include "forest_patrol/patrol_assets.h"
#include "targets/stage_picture_source.h"
#include "targets/target_picture.h"

#include <QPainter>

namespace velkor {

QImage PatrolPreview::picture(QSize size)
{
    QImage card(size, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::black);
    const QImage backdrop = cachedStagePicture(PatrolAssetPaths{}.backgroundPath, true);
    // An empty size makes a null image, on which a painter cannot begin, so this return has to
    // come before the painter is made.
    if (backdrop.isNull() || size.isEmpty())
        return card;
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedPictureRect(backdrop.size(), QRectF(QPointF(0, 0), QSizeF(size)), PictureFit::cover),
                      backdrop);
    return card;
}

} // namespace velkor
