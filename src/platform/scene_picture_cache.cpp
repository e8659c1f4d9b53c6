/*
 * Keeps values of mixed types in a list ordered by last use, with a hash from key to list
 * position. A successful lookup or an insert puts its entry at the back, and trimming searches
 * from the front. Methods ending in Locked expect m_mutex to be held, since QMutex is not
 * recursive. Values may be destroyed under that lock, so their destructors must not call back into
 * the cache.
 */
#include "platform/scene_picture_cache.h"

#include "platform/freed_memory.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace velkor {

ScenePictureCache::ScenePictureCache(qint64 budgetBytes)
    : m_budget(budgetBytes)
{
}

ScenePictureCache &ScenePictureCache::shared()
{
    static ScenePictureCache cache;
    return cache;
}

std::shared_ptr<ScenePictureCache> ScenePictureCache::givenOrOwn(ScenePictureCache *given)
{
    // The aliasing constructor pairs the pointer with an empty owner, so the result deletes
    // nothing and the given cache must outlive it.
    if (given != nullptr)
        return std::shared_ptr<ScenePictureCache>(std::shared_ptr<void>(), given);
    return std::make_shared<ScenePictureCache>();
}

bool ScenePictureCache::pictureIsShared(const void *value)
{
    return !static_cast<const QImage *>(value)->isDetached();
}

bool ScenePictureCache::inUseLocked(const Entry &entry) const
{
    if (entry.sharesPixels != nullptr && entry.sharesPixels(entry.value.get()))
        return true;
    // A sheet owned by the cache, one kept set and one scene gives 3 - 1 - 1 = 1, in use; once the
    // scene lets go it gives 0. A lease listing a value twice owns it twice, and std::count sees
    // both.
    long heldByEntries = 0;
    for (const Entry &other : m_entries)
        heldByEntries += std::count(other.uses.begin(), other.uses.end(), entry.value.get());
    return entry.value.use_count() - 1 - heldByEntries > 0;
}

// Stricter than idle: a sheet held by a kept set can be idle, yet erasing its entry would free
// nothing.
bool ScenePictureCache::droppable(const Entry &entry)
{
    return entry.value.use_count() == 1
        && (entry.sharesPixels == nullptr || !entry.sharesPixels(entry.value.get()));
}

std::shared_ptr<const void> ScenePictureCache::findEntry(const QString &key, const std::type_info &type)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_byKey.constFind(key);
    if (found == m_byKey.cend() || (*found)->type != std::type_index(type))
        return nullptr;
    // Splicing relinks the node in place, so the iterators stored in m_byKey stay valid.
    m_entries.splice(m_entries.end(), m_entries, *found);
    return (*found)->value;
}

void ScenePictureCache::insertEntry(const QString &key, std::shared_ptr<const void> value, const std::type_info &type,
                                    qint64 bytes, SharesPixels sharesPixels, std::vector<const void *> uses)
{
    bool dropped = false;
    {
        QMutexLocker lock(&m_mutex);
        if (const auto found = m_byKey.constFind(key); found != m_byKey.cend()) {
            m_entries.erase(*found);
            m_byKey.erase(found);
            dropped = true;
        }
        m_entries.push_back(Entry{key, std::move(value), std::type_index(type), bytes, sharesPixels, std::move(uses)});
        m_byKey.insert(key, std::prev(m_entries.end()));
        dropped = trimLocked() || dropped;
    }
    // Handing memory back walks every heap, so an insert that freed nothing leaves it alone; a closed scene's own
    // images are handed back when its page goes.
    if (dropped)
        returnFreedMemory();
}

void ScenePictureCache::trim()
{
    bool dropped = false;
    {
        QMutexLocker lock(&m_mutex);
        dropped = trimLocked();
    }
    if (dropped)
        returnFreedMemory();
}

bool ScenePictureCache::trimLocked()
{
    bool dropped = false;
    // Dropping an entry releases the entries it used, which may then go too: the idle bytes are counted again after
    // each one.
    while (idleBytesLocked() > m_budget) {
        // The search restarts at the front because a drop can free an older entry passed over
        // before. With a budget of 50, an idle set of 10 holding an older sheet of 60 goes first,
        // then the sheet.
        auto oldest = m_entries.begin();
        while (oldest != m_entries.end() && !droppable(*oldest))
            ++oldest;
        if (oldest == m_entries.end())
            break;
        // The key lives in the list entry, so the hash is cleared before the entry is erased.
        m_byKey.remove(oldest->key);
        m_entries.erase(oldest);
        dropped = true;
    }
    return dropped;
}

bool ScenePictureCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_byKey.contains(key);
}

int ScenePictureCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_entries.size());
}

qint64 ScenePictureCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    qint64 total = 0;
    for (const Entry &entry : m_entries)
        total += entry.bytes;
    return total;
}

qint64 ScenePictureCache::idleBytes() const
{
    QMutexLocker lock(&m_mutex);
    return idleBytesLocked();
}

qint64 ScenePictureCache::idleBytesLocked() const
{
    qint64 total = 0;
    for (const Entry &entry : m_entries) {
        if (!inUseLocked(entry))
            total += entry.bytes;
    }
    return total;
}

qint64 ScenePictureCache::pictureBytes(const std::vector<QImage> &pictures)
{
    QSet<const uchar *> counted;
    qint64 total = 0;
    for (const QImage &picture : pictures) {
        // Copies of a QImage share one buffer until written to, so its address tells them apart;
        // constBits() does not detach.
        if (picture.isNull() || counted.contains(picture.constBits()))
            continue;
        counted.insert(picture.constBits());
        total += picture.sizeInBytes();
    }
    return total;
}

} // namespace velkor
