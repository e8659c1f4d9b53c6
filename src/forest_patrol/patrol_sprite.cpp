/*
 * Scans a picture once for its opaque bounds, refuses it when too little is transparent, and keeps
 * a raw pixel pointer beside the image for the header's alpha lookups.
 */
#include "forest_patrol/patrol_sprite.h"

#include <stdexcept>

namespace velkor {

PatrolSprite PatrolSprite::fromPicture(const QImage &picture)
{
    PatrolSprite sprite;
    sprite.m_image = picture.format() == QImage::Format_ARGB32_Premultiplied
                         ? picture
                         : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage &image = sprite.m_image;
    // The bounds start inverted, so a picture without opaque pixels leaves right below left and
    // fails the span check.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    qint64 transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) <= transparentAlpha) {
                ++transparent;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const qint64 pixels = qint64(image.width()) * image.height();
    const bool enoughTransparency = pixels > 0 && double(transparent) >= minimumTransparentShare * double(pixels);
    // Opaque columns 3 to 3 give 0 and fail, 3 to 4 give 1 and pass; a null picture has 0 pixels
    // and throws too.
    if (!enoughTransparency || right - left < 1 || bottom - top < 1)
        throw std::runtime_error(transparencyFailure);
    sprite.m_bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    // Points into the buffer m_image holds, so it is taken after the conversion; constBits() does
    // not detach.
    sprite.m_bits = image.constBits();
    sprite.m_bytesPerLine = image.bytesPerLine();
    return sprite;
}

double PatrolSprite::aspect() const
{
    return m_bounds.height() > 0 ? double(m_bounds.width()) / m_bounds.height() : 0.0;
}

} // namespace velkor
