/*
 * Supplies the drills' background pictures by passing drillAsset's path for each kind to the
 * bundle decoder, with one process-wide set created on first use and filed in the shared cache.
 */
#include "animated_drills/drill_assets.h"

#include "animated_drills/drill_info.h"

namespace velkor {

DrillAssets &DrillAssets::shared()
{
    static DrillAssets assets(&DrillAssets::decode, &ScenePictureCache::shared());
    return assets;
}

DrillAssets::DrillAssets(std::function<QImage(DrillKind kind)> decode, ScenePictureCache *cache)
    : KindPictures(allDrillKinds, std::move(decode), cache)
{
}

QImage DrillAssets::decode(DrillKind kind)
{
    return decodeBundledPicture(drillAsset(kind));
}

} // namespace velkor
