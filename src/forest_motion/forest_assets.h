#pragma once

// The forest motion pictures: the clearing behind the scene and the boar sheet (4 × 2 cells, an eight-frame walk
// facing right) with its mask. Callers at the same time wait for the same loading; the set is kept in a
// ScenePictureCache, in use while a copy of it (which carries the lease) lives, and after its scene has closed
// until the cache needs the room. A failed loading is forgotten, so the next request decodes again.

#include "forest_motion/forest_mask.h"
#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

struct ForestAssets {
    static constexpr auto cornerFailure = "Nieprawidłowy arkusz animacji lub brak przezroczystości";

    static QString clearingAsset() { return QStringLiteral("assets/images/forest-clearing-bg.png"); }
    static QString sheetAsset() { return QStringLiteral("assets/images/animals/forest-boar-walk-v2.png"); }

    QImage background;
    QImage sheet; // the picture the mask reads
    ForestMask mask;
    ScenePictureLease lease; // keeps the cached set in use while this copy lives

    // The process-wide pictures.
    static QCoro::Task<ForestAssets> load();

    // The pixel bytes the set holds.
    qint64 pictureBytes() const { return ScenePictureCache::pictureBytes({background, sheet}); }

    // Decodes both pictures through `decode` (which throws when one is missing or does not decode). A sheet whose
    // first frame has an opaque top-left pixel fails with cornerFailure; the other frames' corners are not read.
    static ForestAssets decodeAll(const std::function<QImage(const QString &asset)> &decode);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// The loading of the forest pictures; the process keeps one (ForestAssets::load), tests make their own with a
// decoder (and a cache, unless they give one) of their own.
class ForestAssetsLoader {
public:
    static ForestAssetsLoader &shared();

    explicit ForestAssetsLoader(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache = nullptr);

    QCoro::Task<ForestAssets> load() { return leasedSet(m_load.load()); }

private:
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<ForestAssets> m_load;
};

} // namespace velkor
