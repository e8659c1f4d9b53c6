/*
 * Keeps one decoded photograph in a picture cache: load() awaits its decoding and image() returns
 * what is kept right now, both through the same m_decoding.
 */
#include "training/indoor_range.h"

#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

QString IndoorRange::assetKey()
{
    return QStringLiteral("assets/images/indoor-training-bay-v1.png");
}

IndoorRange &IndoorRange::shared()
{
    static IndoorRange range(&IndoorRange::decodeBackdrop, &ScenePictureCache::shared());
    return range;
}

// m_decoding is built on *m_cache, so m_cache must stay declared before it in the class.
IndoorRange::IndoorRange(std::function<QImage()> decode, ScenePictureCache *cache)
    : m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_decoding(*m_cache, assetKey(), std::move(decode))
{
}

QCoro::Task<QImage> IndoorRange::load()
{
    return sharedPicture(m_decoding.load());
}

QImage IndoorRange::image() const
{
    // Holding the pointer keeps the picture alive while it is copied out.
    const std::shared_ptr<const QImage> kept = m_decoding.value();
    return kept ? *kept : QImage();
}

QImage IndoorRange::decodeBackdrop()
{
    QImage image = decodeStagePicture(assetKey(), true);
    if (image.isNull())
        throw std::runtime_error("the indoor range backdrop could not be decoded");
    return image;
}

} // namespace velkor
