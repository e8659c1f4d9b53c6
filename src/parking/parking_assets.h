#pragma once

// The pictures of one parking variant: the opponent with its mask, the car park behind the scene and the two
// walker sheets with their masks. Each variant is decoded once for the whole process (one shared loading per
// variant; callers at the same time wait for the same one) and kept; a failed loading is forgotten, so the next
// request decodes every picture again.

#include "parking/silhouette_mask.h"
#include "platform/shared_load.h"
#include "scene_kit/pedestrian_mask.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <array>
#include <functional>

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

    // The process-wide pictures of a variant.
    static QCoro::Task<ParkingAssets> load(bool vehicleEscape);

    // Decodes every picture of the variant through `decode` (which throws when one is missing or does not decode)
    // and checks them: a walker cell whose top-left pixel is not transparent fails with walkerCornerFailure, an
    // opponent opaque at its top-left pixel or at 99 % of its width and height with opponentCornerFailure.
    static ParkingAssets decodeAll(bool vehicleEscape, const std::function<QImage(const QString &asset)> &decode);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// The two shared loadings, one per variant; the process keeps one set (ParkingAssets::load), tests make their own
// with a decoder of their own.
class ParkingAssetsLoader {
public:
    static ParkingAssetsLoader &shared();

    explicit ParkingAssetsLoader(std::function<QImage(const QString &asset)> decode);

    QCoro::Task<ParkingAssets> load(bool vehicleEscape) { return (vehicleEscape ? m_escape : m_office).load(); }

private:
    SharedLoad<ParkingAssets> m_office;
    SharedLoad<ParkingAssets> m_escape;
};

} // namespace velkor
