/*
 * Decodes the two forest pictures, checks the boar sheet and hands the finished set to a cached
 * loader. Bad input ends in an exception, so decodeAll never returns a partly filled set.
 */
#include "forest_motion/forest_assets.h"

#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

QCoro::Task<ForestAssets> ForestAssets::load()
{
    return ForestAssetsLoader::shared().load();
}

ForestAssets ForestAssets::decodeAll(const std::function<QImage(const QString &asset)> &decode)
{
    ForestAssets assets;
    assets.mask = ForestMask(decode(sheetAsset()));
    // An empty sheet is rejected before the corner pixel below is looked up.
    if (assets.mask.width() <= 0 || assets.mask.height() <= 0)
        throw std::runtime_error("the boar sheet has no pixels");
    if (assets.mask.contains(0, 0, 0))
        throw std::runtime_error(cornerFailure);
    assets.sheet = assets.mask.image();
    // No check follows here: a missing clearing is reported only by decode throwing.
    assets.background = decode(clearingAsset());
    return assets;
}

QImage ForestAssets::decodeAsset(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    if (image.isNull())
        throw std::runtime_error("a forest picture could not be decoded: " + asset.toStdString());
    return image;
}

ForestAssetsLoader &ForestAssetsLoader::shared()
{
    static ForestAssetsLoader loader(&ForestAssets::decodeAsset, &ScenePictureCache::shared());
    return loader;
}

// m_load is built from *m_cache, so m_cache has to stay declared before it in the class.
ForestAssetsLoader::ForestAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache)
    : m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_load(*m_cache, QStringLiteral("forest motion"), [decode = std::move(decode)] { return ForestAssets::decodeAll(decode); },
             &ForestAssets::pictureBytes)
{
}

} // namespace velkor
