#pragma once

// The rotor challenge's backdrop, the outdoor range picture, kept in a ScenePictureCache: the scene holds its
// copy while open; once closed, the picture stays until the cache needs the room. Callers at the same time wait for
// the same decoding; a failed decoding is forgotten, so the next request reads the asset again.

#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"

#include <QCoroTask>

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

class RotorAssets {
public:
    static QString assetKey();
    // The shown failure text (a Polish literal).
    static QString failureText();

    // The process-wide backdrop, decoded by decodeBackdrop.
    static RotorAssets &shared();

    // A backdrop of its own, decoded by `decode` (tests count and fail decodings through it), kept in `cache` (a
    // cache of its own when none is given).
    explicit RotorAssets(std::function<QImage()> decode, ScenePictureCache *cache = nullptr);

    // The backdrop the rotor page waits for: the kept one, or the loading under way, or a new one.
    QCoro::Task<QImage> load();
    // The backdrop while it is kept, else a null image.
    QImage backdrop() const;

    // Reads the bundled picture and decodes its first frame; throws std::runtime_error carrying failureText()
    // when it is missing or cannot be decoded.
    static QImage decodeBackdrop();

private:
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<QImage> m_pictures;
};

} // namespace velkor
