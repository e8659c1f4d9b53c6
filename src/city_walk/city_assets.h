#pragma once

// The city walk's pictures: the promenade behind the crowd and the eight walker sheets, each with its registered
// atlas. Callers at the same time wait for the same loading; the set is kept in a ScenePictureCache, in use while a
// copy of it (which carries the lease) lives, and after its scene has closed until the cache needs the room. A
// failed loading is forgotten, so the next request decodes everything again. Other scenes with walkers decode the
// sheets they show one by one, with the same checks (decodeSheet).

#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"
#include "scene_kit/city_atlas.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velkor {

struct CityAssets {
    static constexpr int spriteCount = 8;
    // Sheet numbers of the armed opponents; every other sheet is a bystander.
    static constexpr int maleOpponent = 3;
    static constexpr int femaleOpponent = 4;
    static constexpr std::array<int, 6> bystanders{0, 1, 2, 5, 6, 7};
    static constexpr auto cornerFailure = "Nieprawidłowe tło postaci";

    static QString promenadeAsset() { return QStringLiteral("assets/images/city-promenade-v1.png"); }
    // In sprite order: young, senior with a dog, family, the two opponents, office, backpack, couple.
    static QString sheetAsset(int sprite);

    QImage promenade;
    std::vector<CityAtlas> atlases; // spriteCount of them, in sprite order
    ScenePictureLease lease;        // keeps the cached set in use while this copy lives

    // The process-wide pictures.
    static QCoro::Task<CityAssets> load();

    // Decodes every picture through `decode` (which throws when one is missing or does not decode) and checks
    // each sheet: a cell whose top-left pixel is not transparent (alpha above 127) fails with cornerFailure. The
    // atlases are registered before they are handed out, so the first frame does not pay for it.
    static CityAssets decodeAll(const std::function<QImage(const QString &asset)> &decode);
    // The registered atlas of sheet `sprite`, decoded and checked as decodeAll does.
    static CityAtlas decodeSheet(const std::function<QImage(const QString &asset)> &decode, int sprite);
    // The pixel bytes the set holds.
    qint64 pictureBytes() const;
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// The loading of the city pictures; the process keeps one (CityAssets::load), tests make their own with a decoder
// (and a cache, unless they give one) of their own.
class CityAssetsLoader {
public:
    static CityAssetsLoader &shared();

    explicit CityAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache = nullptr);

    QCoro::Task<CityAssets> load() { return leasedSet(m_load.load()); }
    // The atlas of sheet `sprite` alone, kept in the cache as an entry of its own (the pointer keeps it in use).
    QCoro::Task<std::shared_ptr<const CityAtlas>> sheet(int sprite);

private:
    std::function<QImage(const QString &asset)> m_decode;
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<CityAssets> m_load;
    std::vector<std::unique_ptr<CachedLoad<CityAtlas>>> m_sheets; // by sprite
};

} // namespace velkor
