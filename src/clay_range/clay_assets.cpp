/*
 * Loads the clay range's two pictures and hands them out. The meadow goes through a scene picture
 * cache, while the launcher has a loader of its own. The load methods are awaited; meadow and
 * launcher return at once, with a null image if nothing is held yet.
 */
#include "clay_range/clay_assets.h"

#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

ClayAssets &ClayAssets::shared()
{
    static ClayAssets assets(&ClayAssets::decodeAsset, &ScenePictureCache::shared());
    return assets;
}

ClayAssets::ClayAssets(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache)
    : m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_meadow(*m_cache, meadowAsset(), [decode] { return decode(meadowAsset()); }),
      m_launcher([decode] { return decode(launcherAsset()); })
{
}

QCoro::Task<QImage> ClayAssets::load()
{
    return sharedPicture(m_meadow.load());
}

QCoro::Task<QImage> ClayAssets::loadLauncher()
{
    return m_launcher.load();
}

QImage ClayAssets::meadow() const
{
    const std::shared_ptr<const QImage> kept = m_meadow.value();
    return kept ? *kept : QImage();
}

QImage ClayAssets::launcher() const
{
    return m_launcher.value().value_or(QImage());
}

QImage ClayAssets::decodeAsset(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    // A null image is turned into an exception, so a failed decode reaches the loaders as a
    // failure and not as an empty picture.
    if (image.isNull())
        throw std::runtime_error("a clay range picture could not be decoded: " + asset.toStdString());
    return image;
}

} // namespace velkor
