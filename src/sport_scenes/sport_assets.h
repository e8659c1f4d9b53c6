#pragma once

// The sport scenes' backdrop pictures, one per kind. Each is decoded once for the whole process (callers at the
// same time wait for the same decoding) and kept; a failed decoding is forgotten, so the next request decodes
// again.

#include "scene_kit/kind_pictures.h"
#include "sport_scenes/sport_kind.h"

namespace velkor {

class SportAssets : public KindPictures<SportKind, allSportKinds.size()> {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static SportAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it).
    explicit SportAssets(std::function<QImage(SportKind kind)> decode);

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(SportKind kind);
};

} // namespace velkor
