#pragma once

// The drills' background pictures, one per kind, kept as KindPictures keeps them: the process-wide set in the
// ScenePictureCache, dropped once its scene is closed and the cache needs the room.

#include "animated_drills/drill_kind.h"
#include "scene_kit/kind_pictures.h"

namespace velkor {

class DrillAssets : public KindPictures<DrillKind, allDrillKinds.size()> {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static DrillAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it), kept in `cache` (a
    // cache of their own when none is given).
    explicit DrillAssets(std::function<QImage(DrillKind kind)> decode, ScenePictureCache *cache = nullptr);

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(DrillKind kind);
};

} // namespace velkor
