#pragma once

// The sport scenes' backdrop pictures, one per kind. Each is decoded once for the whole process (callers at the
// same time wait for the same decoding) and kept; a failed decoding is forgotten, so the next request decodes
// again.

#include "platform/shared_load.h"
#include "sport_scenes/sport_kind.h"

#include <QCoroTask>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

namespace velkor {

class SportAssets {
public:
    // The process-wide pictures, decoded from the asset bundle.
    static SportAssets &shared();

    // Pictures of their own, decoded by `decode` (tests count and fail decodings through it).
    explicit SportAssets(std::function<QImage(SportKind kind)> decode);

    QCoro::Task<QImage> load(SportKind kind);
    // The kind's picture once decoded, else a null image.
    QImage picture(SportKind kind) const;

    // The bundled picture of the kind; throws std::runtime_error when it is missing or does not decode.
    static QImage decode(SportKind kind);

private:
    SharedLoad<QImage> &loading(SportKind kind) const;

    std::array<std::unique_ptr<SharedLoad<QImage>>, allSportKinds.size()> m_pictures;
};

} // namespace velkor
