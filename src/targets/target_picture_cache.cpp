/*
 * Looks images up by string and makes a missing one on the spot, storing the result before handing
 * it back.
 */
#include "targets/target_picture_cache.h"

#include "targets/target_picture.h"

namespace velkor {

QImage TargetPictureCache::picture(const QString &source)
{
    const auto found = m_pictures.constFind(source);
    if (found != m_pictures.constEnd())
        return found.value();
    QImage image = readTargetPicture(source);
    // A failed read counts too, but once, because its null image is stored like a good one.
    ++m_decoded;
    m_pictures.insert(source, image);
    return image;
}

void TargetPictureCache::put(const QString &source, QImage picture)
{
    m_pictures.insert(source, std::move(picture));
    m_prepared.clear(); // anything made from the old picture is stale
}

QImage TargetPictureCache::prepared(const QString &key, const std::function<QImage()> &make)
{
    const auto found = m_prepared.constFind(key);
    if (found != m_prepared.constEnd())
        return found.value();
    // `found` is not used after this call, so `make` may itself add to the cache.
    QImage image = make();
    m_prepared.insert(key, image);
    return image;
}

void TargetPictureCache::clear()
{
    // The decode count keeps running across a clear.
    m_pictures.clear();
    m_prepared.clear();
}

TargetPictureCache &TargetPictureCache::shared()
{
    static TargetPictureCache cache;
    return cache;
}

} // namespace velkor
