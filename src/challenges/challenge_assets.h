#pragma once

// The challenges' background pictures, one per kind, kept as KindPictures keeps them: the process-wide set in the
// ScenePictureCache, dropped once its scene is closed and the cache needs the room.

#include "challenges/challenge_kind.h"
#include "scene_kit/kind_pictures.h"

namespace velkor {

class ChallengeAssets : public KindPictures<ChallengeKind, allChallengeKinds.size()> {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static ChallengeAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it), kept in `cache` (a
    // cache of their own when none is given).
    explicit ChallengeAssets(std::function<QImage(ChallengeKind kind)> decode, ScenePictureCache *cache = nullptr);

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(ChallengeKind kind);
};

} // namespace velkor
