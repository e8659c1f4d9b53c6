/*
 * Decodes the pictures of a patrol set and delivers them through a cached loading or a fresh one.
 * The static functions of PatrolAssets forward to the process-wide loader. Both of the loader's
 * ways end in decodeAll: load runs it over the default paths through m_load, while loadVariant
 * runs it over the caller's paths in a short-lived SharedLoad that bypasses the cache.
 */
#include "forest_patrol/patrol_assets.h"

#include "targets/stage_picture_source.h"

#include <QHash>

#include <stdexcept>

namespace velkor {

QCoro::Task<PatrolAssets> PatrolAssets::load()
{
    return PatrolAssetsLoader::shared().load();
}

QCoro::Task<PatrolAssets> PatrolAssets::loadVariant(const QString &backgroundPath, const QString &groundPath,
                                                    const QStringList &spritePaths)
{
    return PatrolAssetsLoader::shared().loadVariant(backgroundPath, groundPath, spritePaths);
}

PatrolAssets PatrolAssets::decodeAll(const Decoder &decode, const PatrolAssetPaths &paths)
{
    QHash<QString, QImage> decoded; // a path named twice (a variant's one ground) is decoded once
    const auto picture = [&](const QString &path) {
        const auto known = decoded.constFind(path);
        if (known != decoded.cend())
            return *known;
        QImage image = decode(path);
        decoded.insert(path, image);
        return image;
    };
    // Ground textures are read texel by texel by the mesh routine, which takes these formats as they are.
    const auto texture = [](QImage image) {
        // The image came by value, so converting it detaches this copy and leaves the one in
        // `decoded` as it was. For a variant's ground in Format_ARGB32, floor and soil share one
        // decoding but are converted separately; in RGB32 both pass through and go on sharing
        // pixels.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    };

    PatrolAssets assets;
    assets.background = picture(paths.backgroundPath);
    assets.soil = texture(picture(paths.soilPath));
    assets.floor = texture(picture(paths.floorPath));
    std::vector<QImage> covers;
    for (const QString &path : paths.spritePaths)
        covers.push_back(picture(path));
    // The walker sheets are decoded before any sprite is made, so a missing sheet fails before the
    // covers are examined.
    std::vector<QImage> sheets;
    for (const QString &path : paths.walkerPaths)
        sheets.push_back(picture(path));
    for (const QImage &cover : covers)
        assets.sprites.push_back(PatrolSprite::fromPicture(cover));
    // Sheets stand in the order of walkerPaths, so the index is both the actor's number in
    // `walkers` and the path named in the error.
    for (std::size_t actor = 0; actor < sheets.size(); ++actor) {
        PedestrianMask mask(sheets[actor]);
        if (mask.width() <= 0 || mask.height() <= 0)
            throw std::runtime_error("a patrol walker sheet has no pixels: "
                                     + paths.walkerPaths[qsizetype(actor)].toStdString());
        assets.walkers.emplace_back(std::move(mask));
    }
    return assets;
}

qint64 PatrolAssets::pictureBytes(bool withWalkers) const
{
    // QImage shares its pixels between copies, so gathering the pictures here duplicates none of
    // them.
    std::vector<QImage> pictures{background, soil, floor};
    for (const PatrolSprite &sprite : sprites)
        pictures.push_back(sprite.image());
    if (withWalkers) {
        for (const CityAtlas &walker : walkers)
            pictures.push_back(walker.image());
    }
    return ScenePictureCache::pictureBytes(pictures);
}

QImage PatrolAssets::decodeAsset(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    // A null image becomes an exception here, so decodeAll can use each decoded picture without
    // testing it.
    if (image.isNull())
        throw std::runtime_error("a patrol picture could not be decoded: " + asset.toStdString());
    return image;
}

PatrolAssetsLoader &PatrolAssetsLoader::shared()
{
    static PatrolAssetsLoader loader(&PatrolAssets::decodeAsset, &ScenePictureCache::shared());
    return loader;
}

// The members are declared in the order m_decode, m_cache, m_load, and m_load depends on it: it
// dereferences m_cache and copies m_decode, the parameter having been moved from by then. The size
// it reports includes the walker sheets.
PatrolAssetsLoader::PatrolAssetsLoader(PatrolAssets::Decoder decode, ScenePictureCache *cache)
    : m_decode(std::move(decode))
    , m_cache(ScenePictureCache::givenOrOwn(cache))
    , m_load(*m_cache, QStringLiteral("forest patrol"),
             [decode = m_decode] { return PatrolAssets::decodeAll(decode, PatrolAssetPaths{}); },
             [](const PatrolAssets &assets) { return assets.pictureBytes(true); })
{
}

QCoro::Task<PatrolAssets> PatrolAssetsLoader::load()
{
    return leasedSet(m_load.load());
}

QCoro::Task<PatrolAssets> PatrolAssetsLoader::loadVariant(const QString &backgroundPath, const QString &groundPath,
                                                         const QStringList &spritePaths)
{
    // walkerPaths keeps its default, so a variant brings its own scenery but the patrol's two
    // walker sheets.
    PatrolAssetPaths paths;
    paths.backgroundPath = backgroundPath;
    paths.floorPath = groundPath;
    paths.soilPath = groundPath;
    paths.spritePaths = spritePaths;
    // A loading of its own, dropped once it has settled: nothing of a variant is kept here.
    SharedLoad<PatrolAssets> once([decode = m_decode, paths] { return PatrolAssets::decodeAll(decode, paths); });
    // Awaited here rather than returned as a task, because `once` lives in this coroutine's frame
    // and must last until the loading settles.
    co_return co_await once.load();
}

} // namespace velkor
