#include "animated_drills/drill_assets.h"

#include "animated_drills/drill_info.h"

namespace velkor {

DrillAssets &DrillAssets::shared()
{
    static DrillAssets assets(&DrillAssets::decode);
    return assets;
}

DrillAssets::DrillAssets(std::function<QImage(DrillKind kind)> decode)
    : KindPictures(allDrillKinds, std::move(decode))
{
}

QImage DrillAssets::decode(DrillKind kind)
{
    return decodeBundledPicture(drillAsset(kind));
}

} // namespace velkor
