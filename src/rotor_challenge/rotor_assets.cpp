/*
 * Supplies the rotor scene's backdrop through a cached load: load() waits for the picture,
 * backdrop() returns just what is already kept, and shared() makes the process-wide object on its
 * first call.
 */
#include "rotor_challenge/rotor_assets.h"

#include "platform/json_io.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

QString RotorAssets::assetKey()
{
    return QStringLiteral("assets/images/rotor-outdoor-range-v1.png");
}

QString RotorAssets::failureText()
{
    return QStringLiteral("Nie udało się wczytać tła strzelnicy.");
}

RotorAssets &RotorAssets::shared()
{
    static RotorAssets assets(&RotorAssets::decodeBackdrop, &ScenePictureCache::shared());
    return assets;
}

// m_pictures is built on *m_cache, so m_cache must stay declared before it in the class; members
// are initialized in declaration order.
RotorAssets::RotorAssets(std::function<QImage()> decode, ScenePictureCache *cache)
    : m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_pictures(*m_cache, assetKey(), std::move(decode))
{
}

QCoro::Task<QImage> RotorAssets::load()
{
    return sharedPicture(m_pictures.load());
}

QImage RotorAssets::backdrop() const
{
    const std::shared_ptr<const QImage> kept = m_pictures.value();
    return kept ? *kept : QImage();
}

QImage RotorAssets::decodeBackdrop()
{
    QImage image = decodeStagePicture(assetKey(), true);
    if (image.isNull())
        throw std::runtime_error(toUtf8(failureText()));
    return image;
}

} // namespace velkor
