/*
 * Decodes and checks the pictures of a parking variant, and sets up one cached loading per
 * variant. Each picture goes through the decoder passed in, and a failed check throws, so a set is
 * returned complete or not at all. The masks are built from the decoded pictures and hand back the
 * image to draw.
 */
#include "parking/parking_assets.h"

#include "scene_kit/city_atlas.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

namespace {

// Alpha runs from 0 to 255, so a corner in the lower half still counts as transparent.
constexpr int maximumCornerAlpha = 127;

} // namespace

QCoro::Task<ParkingAssets> ParkingAssets::load(bool vehicleEscape)
{
    return ParkingAssetsLoader::shared().load(vehicleEscape);
}

ParkingAssets ParkingAssets::decodeAll(bool vehicleEscape, const std::function<QImage(const QString &asset)> &decode)
{
    ParkingAssets assets;
    for (int sheet = 0; sheet < 2; ++sheet) {
        PedestrianMask mask(decode(walkerAsset(sheet)));
        if (mask.width() <= 0 || mask.height() <= 0)
            throw std::runtime_error("a parking walker sheet has no pixels: " + walkerAsset(sheet).toStdString());
        // Each of the frames is checked at its own corner, as one opaque cell would make its empty
        // surroundings count as a hit.
        for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
            if (mask.alphaAt(frame, 0, 0) > maximumCornerAlpha)
                throw std::runtime_error(walkerCornerFailure);
        }
        // The painter draws the mask's own picture, so the hit test reads what is shown.
        assets.walkers[std::size_t(sheet)] = mask.image();
        // The bounds and the picture are taken from the mask before it is moved into the set;
        // afterwards it must not be read.
        assets.walkerFigures[std::size_t(sheet)] = figureBounds(mask);
        assets.walkerMasks[std::size_t(sheet)] = std::move(mask);
    }

    SilhouetteMask opponent(decode(opponentAsset()));
    if (opponent.width() <= 0 || opponent.height() <= 0)
        throw std::runtime_error("the parking opponent has no pixels");
    // Positions are fractions of the picture, so 0.99 tests close to the lower right corner
    // without touching the edge.
    if (opponent.contains(0, 0) || opponent.contains(0.99, 0.99))
        throw std::runtime_error(opponentCornerFailure);
    assets.opponent = opponent.image();
    assets.opponentMask = std::move(opponent);

    assets.background = decode(backgroundAsset(vehicleEscape));
    if (assets.background.isNull())
        throw std::runtime_error("the car park picture has no pixels");
    return assets;
}

QImage ParkingAssets::decodeAsset(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    if (image.isNull())
        throw std::runtime_error("a parking picture could not be decoded: " + asset.toStdString());
    return image;
}

ParkingAssetsLoader &ParkingAssetsLoader::shared()
{
    // Created on first use and shared from then on, so callers of either variant join the same
    // loadings.
    static ParkingAssetsLoader loader(&ParkingAssets::decodeAsset, &ScenePictureCache::shared());
    return loader;
}

// Members are initialised in declaration order: the cache comes first because both loadings refer
// to it, and the office loading copies the decoder before the escape loading moves it away.
// Reordering the members would break this.
ParkingAssetsLoader::ParkingAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache)
    : m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_office(*m_cache, QStringLiteral("parking office"), [decode] { return ParkingAssets::decodeAll(false, decode); },
               &ParkingAssets::pictureBytes),
      m_escape(*m_cache, QStringLiteral("parking escape"),
               [decode = std::move(decode)] { return ParkingAssets::decodeAll(true, decode); },
               &ParkingAssets::pictureBytes)
{
}

} // namespace velkor
