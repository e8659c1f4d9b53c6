/*
 * Decodes the promenade and the walker sheets, turns each sheet into a registered atlas and hands
 * the results out through a picture cache. One sheet goes through decoding, a pixel check, a
 * corner check and registration; decodeAll repeats that for every sprite, and the loader wraps
 * both forms in cached loads. The whole set and the single sheets are separate cache entries, so a
 * sheet requested alone is decoded apart from the set.
 */
#include "city_walk/city_assets.h"

#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

namespace {

// The index is the sprite number, so the opponents' names must stay at maleOpponent and
// femaleOpponent.
constexpr std::array<const char *, CityAssets::spriteCount> sheetNames{
    "young", "senior-dog", "family", "male-opponent", "female-opponent", "office", "backpack", "couple"};

constexpr int maximumCornerAlpha = 127;

} // namespace

// A negative sprite casts to a huge index, so at() throws std::out_of_range for it too.
QString CityAssets::sheetAsset(int sprite)
{
    return QStringLiteral("assets/images/city-") + QLatin1String(sheetNames.at(static_cast<std::size_t>(sprite)))
        + QStringLiteral("-walk-v1.png");
}

QCoro::Task<CityAssets> CityAssets::load()
{
    return CityAssetsLoader::shared().load();
}

CityAssets CityAssets::decodeAll(const std::function<QImage(const QString &asset)> &decode)
{
    CityAssets assets;
    assets.promenade = decode(promenadeAsset());
    assets.atlases.reserve(spriteCount);
    for (int sprite = 0; sprite < spriteCount; ++sprite)
        assets.atlases.push_back(decodeSheet(decode, sprite));
    return assets;
}

CityAtlas CityAssets::decodeSheet(const std::function<QImage(const QString &asset)> &decode, int sprite)
{
    const PedestrianMask mask(decode(sheetAsset(sprite)));
    if (mask.width() <= 0 || mask.height() <= 0)
        throw std::runtime_error("a city walker sheet has no pixels: " + sheetAsset(sprite).toStdString());
    requireTransparentCellCorners(mask, maximumCornerAlpha, QString::fromUtf8(cornerFailure));
    CityAtlas atlas(mask);
    atlas.prepareAnimation();
    return atlas;
}

qint64 CityAssets::pictureBytes() const
{
    // QImage copies share their pixels, so this list costs no picture memory.
    std::vector<QImage> pictures{promenade};
    for (const CityAtlas &atlas : atlases)
        pictures.push_back(atlas.image());
    return ScenePictureCache::pictureBytes(pictures);
}

QImage CityAssets::decodeAsset(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    if (image.isNull())
        throw std::runtime_error("a city walk picture could not be decoded: " + asset.toStdString());
    return image;
}

CityAssetsLoader &CityAssetsLoader::shared()
{
    static CityAssetsLoader loader(&CityAssets::decodeAsset, &ScenePictureCache::shared());
    return loader;
}

// m_load's initialiser reads m_decode and m_cache, so both must stay declared before it. The
// lambdas copy the decoder instead of capturing the loader.
CityAssetsLoader::CityAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache)
    : m_decode(std::move(decode)),
      m_cache(ScenePictureCache::givenOrOwn(cache)),
      m_load(*m_cache, QStringLiteral("city walk"), [decode = m_decode] { return CityAssets::decodeAll(decode); },
             &CityAssets::pictureBytes)
{
    for (int sprite = 0; sprite < CityAssets::spriteCount; ++sprite) {
        m_sheets.push_back(std::make_unique<CachedLoad<CityAtlas>>(
            *m_cache, QStringLiteral("city walk sheet ") + CityAssets::sheetAsset(sprite),
            [decode = m_decode, sprite] { return CityAssets::decodeSheet(decode, sprite); },
            &CityAtlas::pictureBytes));
    }
}

// Not a coroutine itself: a sprite out of range throws from the call, not on the await.
QCoro::Task<std::shared_ptr<const CityAtlas>> CityAssetsLoader::sheet(int sprite)
{
    return m_sheets.at(static_cast<std::size_t>(sprite))->load();
}

} // namespace velkor
