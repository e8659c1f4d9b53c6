/*
 * Supplies the sport backdrops: the shared set, built on first use, decodes the bundled picture
 * sportAsset names for a kind and uses the shared picture cache.
 */
#include "sport_scenes/sport_assets.h"

#include "sport_scenes/sport_info.h"

namespace velkor {

SportAssets &SportAssets::shared()
{
    static SportAssets assets(&SportAssets::decode, &ScenePictureCache::shared());
    return assets;
}

SportAssets::SportAssets(std::function<QImage(SportKind kind)> decode, ScenePictureCache *cache)
    : KindPictures(allSportKinds, std::move(decode), cache)
{
}

QImage SportAssets::decode(SportKind kind)
{
    return decodeBundledPicture(sportAsset(kind));
}

} // namespace velkor
