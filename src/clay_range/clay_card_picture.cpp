/*
 * Composes the training centre card back to front: meadow, launcher, then the two preview clays.
 * Pictures already decoded by the shared assets are used as they are. A picture that is still null
 * is decoded on the spot, and that result is not handed back to the assets.
 */
#include "clay_range/clay_card_picture.h"

#include "clay_range/clay_assets.h"
#include "clay_range/clay_preview_painter.h"

#include <stdexcept>

namespace velkor {

namespace {

QImage bundled(const QImage &decoded, const QString &asset)
{
    if (!decoded.isNull())
        return decoded;
    try {
        return ClayAssets::decodeAsset(asset);
    } catch (const std::runtime_error &) {
        return QImage(); // the card shows what it has
    }
}

} // namespace

void paintClayCard(QPainter &painter, QSizeF size, const QImage &meadow, const QImage &launcher)
{
    const QRectF card(QPointF(0, 0), size);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(card);
    if (!meadow.isNull()) {
        // Scales by the larger ratio and centres the excess: a 1600 × 900 meadow on a 400 × 300
        // card becomes 533 × 300 at x = −67, and the clip cuts both sides.
        const QSizeF cover = QSizeF(meadow.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2),
                                 cover),
                          meadow);
    }
    if (!launcher.isNull()) {
        // 23 % of the card's height, placed at 0.05 across and 0.85 down on a −1 … 1 scale of the free space.
        const double height = 0.23 * size.height();
        const double width = height * launcher.width() / launcher.height();
        const QPointF at((1 + 0.05) / 2 * (size.width() - width), (1 + 0.85) / 2 * (size.height() - height));
        painter.drawImage(QRectF(at, QSizeF(width, height)), launcher);
    }
    // Ends the clip and the smooth scaling first, so the clays are drawn with the caller's own
    // painter state.
    painter.restore();
    ClayPreviewPainter().paint(painter, size);
}

QImage clayCardPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const ClayAssets &assets = ClayAssets::shared();
    paintClayCard(painter, QSizeF(size), bundled(assets.meadow(), ClayAssets::meadowAsset()),
                  bundled(assets.launcher(), ClayAssets::launcherAsset()));
    return picture;
}

} // namespace velkor
