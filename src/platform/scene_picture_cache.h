#pragma once

// Decoded scene pictures, and what the loaders make of them (masks, walker atlases, whole picture sets), kept after
// their scene closes so that opening it again skips the decoding, within a byte budget. An entry is in use while
// anything besides the cache shares it: a copy of the shared pointer the cache hands out (directly, or through a
// ScenePictureLease that a picture set carries), or, for an entry that is a single QImage, a QImage sharing its
// pixels. Entries in use are never dropped and do not count against the budget; when the entries nobody uses hold
// more bytes than the budget, the least recently used of them go first. A kept entry that uses others (a set
// holding leases of its walker sheets) does not put them in use, but keeps them until it goes itself: they count
// against the budget, and go after it.
//
// One cache serves the whole program (shared()); loaders made by tests keep caches of their own. Safe to use from
// any thread.

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>
#include <memory>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace velkor {

class ScenePictureCache {
public:
    // What the pictures of closed scenes may hold together: a few scenes' worth of backdrops and walker sheets.
    static constexpr qint64 sharedBudget = 64LL * 1024 * 1024;

    explicit ScenePictureCache(qint64 budgetBytes = sharedBudget);
    ScenePictureCache(const ScenePictureCache &) = delete;
    ScenePictureCache &operator=(const ScenePictureCache &) = delete;

    // The cache of the bundled scene pictures.
    static ScenePictureCache &shared();
    // `given` (not owned), or a new cache of its own when none is given: what loaders made by tests keep.
    static std::shared_ptr<ScenePictureCache> givenOrOwn(ScenePictureCache *given);

    // The entry under `key` when it holds a T, made the most recently used; else nothing.
    template <typename T>
    std::shared_ptr<const T> find(const QString &key)
    {
        return std::static_pointer_cast<const T>(findEntry(key, typeid(T)));
    }

    // As find, for a caller that follows a miss with a loading: the miss first drops the idle entries the budget has
    // no room for, so that what a closed scene left is not held beside what is about to be decoded.
    template <typename T>
    std::shared_ptr<const T> findOrMakeRoom(const QString &key)
    {
        if (std::shared_ptr<const T> kept = find<T>(key))
            return kept;
        trim();
        return nullptr;
    }

    // Stores `value` under `key` (in place of what was there) as the most recently used entry, counting `bytes`
    // against the budget, then drops what the budget has no room for. The returned pointer keeps the entry in use
    // (the new entry is not dropped to make room: whoever stores it is about to use it).
    template <typename T>
    std::shared_ptr<const T> insert(const QString &key, T value, qint64 bytes)
    {
        auto stored = std::make_shared<const T>(std::move(value));
        SharesPixels sharesPixels = nullptr;
        if constexpr (std::is_same_v<T, QImage>)
            sharesPixels = &pictureIsShared;
        std::vector<const void *> uses;
        if constexpr (requires(const T &set) { set.lease.entries(); }) {
            for (const std::shared_ptr<const void> &used : stored->lease.entries())
                uses.push_back(used.get());
        }
        insertEntry(key, stored, typeid(T), bytes, sharesPixels, std::move(uses));
        return stored;
    }

    // Drops least recently used entries that nothing uses until those left fit the budget.
    void trim();

    bool contains(const QString &key) const;
    int count() const;
    // Bytes of every entry, and of the entries nothing uses.
    qint64 bytes() const;
    qint64 idleBytes() const;
    qint64 budget() const { return m_budget; }

    // The pixel bytes of `pictures`, each shared picture counted once.
    static qint64 pictureBytes(const std::vector<QImage> &pictures);

private:
    using SharesPixels = bool (*)(const void *value);

    struct Entry {
        QString key;
        std::shared_ptr<const void> value;
        std::type_index type;
        qint64 bytes = 0;
        SharesPixels sharesPixels = nullptr;
        std::vector<const void *> uses; // the values of the entries its lease holds
    };
    using Entries = std::list<Entry>; // least recently used first

    static bool pictureIsShared(const void *value);
    // Whether anything outside the cache uses the entry: its pointer's owners, less the cache itself and the kept
    // entries whose leases hold it, or an image sharing its pixels.
    bool inUseLocked(const Entry &entry) const;
    // Whether dropping the entry frees it: nothing at all, kept entries included, holds it.
    static bool droppable(const Entry &entry);

    std::shared_ptr<const void> findEntry(const QString &key, const std::type_info &type);
    void insertEntry(const QString &key, std::shared_ptr<const void> value, const std::type_info &type, qint64 bytes,
                     SharesPixels sharesPixels, std::vector<const void *> uses);
    // Whether anything was dropped.
    bool trimLocked();
    qint64 idleBytesLocked() const;

    const qint64 m_budget;
    mutable QMutex m_mutex;
    Entries m_entries;
    QHash<QString, Entries::iterator> m_byKey;
};

// Keeps cache entries in use for as long as any copy of it lives. A picture set made of entries carries one, so
// that the scene holding its copy of the set holds every entry the set was made of.
class ScenePictureLease {
public:
    ScenePictureLease() = default;

    void add(std::shared_ptr<const void> entry) { m_entries.push_back(std::move(entry)); }
    void add(const ScenePictureLease &other)
    {
        m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
    }
    const std::vector<std::shared_ptr<const void>> &entries() const { return m_entries; }

private:
    std::vector<std::shared_ptr<const void>> m_entries;
};

} // namespace velkor
