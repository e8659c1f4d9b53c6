/*
 * Fetches the route's backdrop through a decoding callback and fits it to the card with default
 * preview options.
 */
#include "journeys/journey_preview_card.h"

#include "forest_patrol/patrol_assets.h"
#include "scene_kit/scene_preview_card.h"

namespace velkor {

QImage JourneyPreview::picture(JourneyKind kind, QSize size)
{
    const QString backdrop = JourneyDescription(kind).backdrop();
    // The empty image stands for a kept picture, since this class holds none.
    const QImage decoded = keptOrDecodedPicture(QImage(), [&backdrop] { return PatrolAssets::decodeAsset(backdrop); });
    return scenePreviewPicture(size, decoded, ScenePreview{});
}

} // namespace velkor
