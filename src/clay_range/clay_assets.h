#pragma once

// The clay scenes' two pictures: the meadow behind the range and the launcher. Callers at the same time wait for
// the same decoding of a picture; a failed decoding is forgotten, so the next request decodes again. The meadow is
// kept in a ScenePictureCache (the scene holds its copy while open; once closed, it stays until the cache needs the
// room). The launcher, small and read by the painters on every frame once it is there, is kept for good.

#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"
#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

class ClayAssets {
public:
    static QString meadowAsset() { return QStringLiteral("assets/images/clay-range-meadow-v1.png"); }
    static QString launcherAsset() { return QStringLiteral("assets/images/clay-launcher-v2.png"); }

    // The process-wide pictures, decoded from the asset bundle.
    static ClayAssets &shared();

    // Pictures of their own, decoded by `decode` from an asset path (tests count and fail decodings through it);
    // the meadow kept in `cache` (a cache of their own when none is given).
    explicit ClayAssets(std::function<QImage(const QString &asset)> decode, ScenePictureCache *cache = nullptr);

    QCoro::Task<QImage> load();         // the meadow
    QCoro::Task<QImage> loadLauncher(); // the launcher

    // The pictures once decoded (the meadow while the cache keeps it), else null images.
    QImage meadow() const;
    QImage launcher() const;

    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);

private:
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<QImage> m_meadow;
    SharedLoad<QImage> m_launcher;
};

} // namespace velkor
