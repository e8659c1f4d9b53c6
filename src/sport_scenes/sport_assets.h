#pragma once

// The sport scenes' backdrop pictures, one per kind, kept as KindPictures keeps them: the process-wide set in the
// ScenePictureCache, dropped once its scene is closed and the cache needs the room.

#include "scene_kit/kind_pictures.h"
#include "sport_scenes/sport_kind.h"

namespace velkor {

class SportAssets : public KindPictures<SportKind, allSportKinds.size()> {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static SportAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it), kept in `cache` (a
    // cache of their own when none is given).
    explicit SportAssets(std::function<QImage(SportKind kind)> decode, ScenePictureCache *cache = nullptr);

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(SportKind kind);
};

} // namespace velkor
