#pragma once

// The forest patrol's pictures: the backdrop, the forest floor and the path's soil, the cover pictures (pine,
// birch, shrub) with their opaque bounds, and the walker sheets of the two opponents. The patrol's set (load: one
// loading that callers at the same time share; a failed loading is forgotten, so a retry decodes again) is kept in
// a ScenePictureCache, in use while a copy of it (which carries the lease) lives, and after its scene has closed
// until the cache needs the room. The journey routes load their own sets through loadVariant, which keeps nothing.

#include "forest_patrol/patrol_model_pictures.h"
#include "forest_patrol/patrol_sprite.h"
#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"
#include "platform/shared_load.h"
#include "scene_kit/city_atlas.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {

// Which assets make up one picture set.
struct PatrolAssetPaths {
    QString backgroundPath = QStringLiteral("assets/images/patrol-forest-v1.png");
    QString floorPath = QStringLiteral("assets/images/patrol-floor-v2.png");
    QString soilPath = QStringLiteral("assets/images/patrol-soil-v1.png");
    // Cover pictures by kind: 0 pine, 1 birch, 2 shrub.
    QStringList spritePaths{QStringLiteral("assets/images/patrol-pine-v1.png"),
                            QStringLiteral("assets/images/patrol-birch-v1.png"),
                            QStringLiteral("assets/images/patrol-shrub-v1.png")};
    // Walker sheets by actor: 0 the male, 1 the female opponent.
    QStringList walkerPaths{QStringLiteral("assets/images/city-male-opponent-walk-v1.png"),
                            QStringLiteral("assets/images/city-female-opponent-walk-v1.png")};
};

// The pictures read by the patrol model and its painters (PatrolModelPictures) come from here for the patrol.
struct PatrolAssets : PatrolModelPictures {
    using Decoder = std::function<QImage(const QString &asset)>;

    QImage background;
    QImage soil;  // the path strip, premultiplied ARGB32 or RGB32, tiled by the ground painter
    QImage floor; // the forest floor, likewise
    std::vector<PatrolSprite> sprites;
    std::vector<CityAtlas> walkers;
    ScenePictureLease lease; // keeps the cached set (and what it was made of) in use while this copy lives

    const QImage &backgroundPicture() const override { return background; }
    const QImage &floorPicture() const override { return floor; }
    const QImage &soilPicture() const override { return soil; }
    int coverCount() const override { return static_cast<int>(sprites.size()); }
    const QImage &coverPicture(int cover) const override { return sprites.at(std::size_t(cover)).image(); }
    QRect coverBounds(int cover) const override { return sprites.at(std::size_t(cover)).bounds(); }
    double coverAspect(int cover) const override { return sprites.at(std::size_t(cover)).aspect(); }
    int coverAlpha(int cover, double u, double v) const override
    {
        return sprites[std::size_t(cover)].alpha(u, v);
    }
    int walkerCount() const override { return static_cast<int>(walkers.size()); }
    const CityAtlas &walkerAtlas(int actor) const override { return walkers.at(std::size_t(actor)); }

    // The pixel bytes of the set's backdrop, grounds and covers, and of its walkers when `withWalkers`.
    qint64 pictureBytes(bool withWalkers) const;

    // The patrol's pictures, shared by the whole process.
    static QCoro::Task<PatrolAssets> load();
    // A set with one ground picture serving as both floor and soil, loaded afresh on every call.
    static QCoro::Task<PatrolAssets> loadVariant(const QString &backgroundPath, const QString &groundPath,
                                                 const QStringList &spritePaths);

    // Decodes every picture of `paths` through `decode` (which throws when one is missing or does not decode),
    // each path once even when several fields name it, and makes the sprites (PatrolSprite::fromPicture, which
    // refuses a cover without a transparent surrounding) and the walker atlases. Anything it throws passes on;
    // the pictures decoded so far go with it.
    static PatrolAssets decodeAll(const Decoder &decode, const PatrolAssetPaths &paths);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// A loading of picture sets over one decoder. The process keeps one for the patrol (PatrolAssets::load); tests make
// their own with a decoder (and a cache, unless they give one) of their own.
class PatrolAssetsLoader {
public:
    static PatrolAssetsLoader &shared();

    explicit PatrolAssetsLoader(PatrolAssets::Decoder decode, ScenePictureCache *cache = nullptr);

    // The patrol's set: the loading under way or the last one that succeeded.
    QCoro::Task<PatrolAssets> load();
    // A set of other paths, decoded on every call.
    QCoro::Task<PatrolAssets> loadVariant(const QString &backgroundPath, const QString &groundPath,
                                          const QStringList &spritePaths);

private:
    PatrolAssets::Decoder m_decode;
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<PatrolAssets> m_load;
};

} // namespace velkor
