#pragma once

// The photograph of an indoor training bay that the photo-range scenes are drawn over, kept in a ScenePictureCache:
// a photo scene holds it while open, and a later visit finds it ready and skips the loading page unless the cache
// has needed its room since.

#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

class IndoorRange {
public:
    // The backdrop's key in the asset bundle.
    static QString assetKey();

    // The process-wide backdrop, decoded by decodeBackdrop.
    static IndoorRange &shared();

    // A backdrop of its own, decoded by `decode` (tests count and fail decodings through it), kept in `cache` (a
    // cache of its own when none is given).
    explicit IndoorRange(std::function<QImage()> decode, ScenePictureCache *cache = nullptr);

    // The decoded photograph. The first call starts the decoding (on a worker thread), later calls wait for that
    // same one; after a failed decoding the next call decodes again.
    QCoro::Task<QImage> load();

    // The photograph while it is kept, else a null image; a failure later never clears it.
    QImage image() const;
    bool isDecoding() const { return m_decoding.isLoading(); }

    // Reads the bundled backdrop and decodes its first frame within the stage pictures' allocation limit; throws
    // std::runtime_error when it is missing or cannot be decoded.
    static QImage decodeBackdrop();

private:
    std::shared_ptr<ScenePictureCache> m_cache;
    CachedLoad<QImage> m_decoding;
};

} // namespace velkor
