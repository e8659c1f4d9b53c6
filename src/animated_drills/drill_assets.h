#pragma once

// The drills' background pictures, one per kind. Each is decoded once for the whole process (callers at the same
// time wait for the same decoding) and kept; a failed decoding is forgotten, so the next request decodes again.

#include "animated_drills/drill_kind.h"
#include "scene_kit/kind_pictures.h"

namespace velkor {

class DrillAssets : public KindPictures<DrillKind, allDrillKinds.size()> {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static DrillAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it).
    explicit DrillAssets(std::function<QImage(DrillKind kind)> decode);

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(DrillKind kind);
};

} // namespace velkor
