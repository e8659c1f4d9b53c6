#pragma once

// The background pictures of a scene family, one per kind. Each is decoded on first request (callers at the same
// time wait for the same decoding) and kept in a ScenePictureCache: the process-wide one for the bundled pictures,
// a cache of their own for pictures made by tests. A scene holds its picture (a QImage sharing the cached pixels)
// while it is open; a closed scene's picture stays until the cache's budget needs its room, and is decoded again
// on the next request after that. A failed decoding is forgotten, so the next request decodes again. Kinds number
// their pictures: a kind's value is its index.

#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>

namespace velkor {

template <class Kind, std::size_t count>
class KindPictures {
public:
    // Pictures of `kinds`, each decoded by `decode`, kept in `cache` (a cache of their own when none is given).
    KindPictures(const std::array<Kind, count> &kinds, std::function<QImage(Kind kind)> decode,
                 ScenePictureCache *cache = nullptr)
        : m_cache(ScenePictureCache::givenOrOwn(cache))
    {
        const QString family = QString::fromLatin1(typeid(Kind).name()) + QLatin1Char('/');
        for (const Kind kind : kinds)
            m_pictures[static_cast<std::size_t>(kind)] = std::make_unique<CachedLoad<QImage>>(
                *m_cache, family + QString::number(static_cast<int>(kind)), [decode, kind] { return decode(kind); });
    }

    QCoro::Task<QImage> load(Kind kind) { return sharedPicture(loading(kind).load()); }
    // The kind's picture while it is kept, else a null image.
    QImage picture(Kind kind) const
    {
        const std::shared_ptr<const QImage> kept = loading(kind).value();
        return kept ? *kept : QImage();
    }

private:
    CachedLoad<QImage> &loading(Kind kind) const { return *m_pictures[static_cast<std::size_t>(kind)]; }

    std::shared_ptr<ScenePictureCache> m_cache;
    std::array<std::unique_ptr<CachedLoad<QImage>>, count> m_pictures;
};

// The bundled picture `asset`; throws std::runtime_error when it is missing or does not decode.
QImage decodeBundledPicture(const QString &asset);

} // namespace velkor
