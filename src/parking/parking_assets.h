#pragma once

// The pictures of one parking variant: the opponent with its mask, the car park behind the scene and the two
// walker sheets with their masks. Callers at the same time wait for the same loading of a variant; each variant is
// kept in a ScenePictureCache, in use while a copy of it (which carries the lease) lives, and after its scene has
// closed until the cache needs the room. A failed loading is forgotten, so the next request decodes every picture
// again.

#include "parking/silhouette_mask.h"
#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"
#include "scene_kit/pedestrian_mask.h"

#include <QCoroTask>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace velkor {

struct ParkingAssets {
    static constexpr auto walkerCornerFailure = "Brak przezroczystości postaci";
    static constexpr auto opponentCornerFailure = "Brak przezroczystości przeciwnika";

    static QString opponentAsset() { return QStringLiteral("assets/images/parking-opponent-v1.png"); }
    static QString backgroundAsset(bool vehicleEscape)
    {
        return vehicleEscape ? QStringLiteral("assets/images/parking-escape-v2.png")
                             : QStringLiteral("assets/images/parking-office-v2.png");
    }
    // Sheet 0 the man, sheet 1 the woman; 4 × 4 frames of a walk to the right.
    static QString walkerAsset(int sheet)
    {
        return sheet == 0 ? QStringLiteral("assets/images/parking-walk-16-v2.png")
                          : QStringLiteral("assets/images/parking-walk-woman-16-v2.png");
    }

    QImage opponent;
    SilhouetteMask opponentMask;
    QImage background;
    std::array<QImage, 2> walkers;
    std::array<PedestrianMask, 2> walkerMasks;
    // Per sheet, the pixels of each frame's cell that hold any alpha: the pedestrians are drawn and marked as
    // painted only round them, the rest of a cell being transparent.
    std::array<std::array<QRect, PedestrianMask::frameCount>, 2> walkerFigures;
    ScenePictureLease lease; // keeps the cached variant in use while this copy lives

    // The process-wide pictures of a variant.
    static QCoro::Task<ParkingAssets> load(bool vehicleEscape);

    // The pixel bytes the variant holds.
    qint64 pictureBytes() const
    {
        return ScenePictureCache::pictureBytes({opponent, background, walkers[0], walkers[1]});
    }

    // Decodes every picture of the variant through `decode` (which throws when one is missing or does not decode)
    // and checks them: a walker cell whose top-left pixel is not transparent fails with walkerCornerFailure, an
    // opponent opaque at its top-left pixel or at 99 % of its width and height with opponentCornerFailure.
    static ParkingAssets decodeAll(bool vehicleEscape, const std::function<QImage(const QString &asset)> &decode);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// The two loadings, one per variant; the process keeps one set (ParkingAssets::load), tests make their own with a
// decoder (and a cache, unless they give one) of their own.
class ParkingAssetsLoader {
public:
    static ParkingAssetsLoader &shared();

    explicit ParkingAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache = nullptr);

    QCoro::Task<ParkingAssets> load(bool vehicleEscape)
    {
        return leasedSet((vehicleEscape ? m_escape : m_office).load());
    }

private:
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<ParkingAssets> m_office;
    CachedLoad<ParkingAssets> m_escape;
};

} // namespace velkor
