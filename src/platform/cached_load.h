#pragma once

// One picture (or picture set) kept in a ScenePictureCache under one key: a request finds it there, or waits for
// the one loading under way (a SharedLoad, started on a worker thread by the first request), whose value then goes
// into the cache. A failed loading is forgotten, so the next request starts a new one; a value the cache has
// dropped is loaded again on the next request.
//
//     CachedLoad<QImage> backdrop(cache, QStringLiteral("assets/images/…"), [] { return decode(…); }, &bytesOf);
//     const std::shared_ptr<const QImage> picture = co_await backdrop.load(); // keeps the entry in use

#include "platform/scene_picture_cache.h"
#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace velkor {

template <typename T>
class CachedLoad {
public:
    using Produce = std::function<T()>;
    using Bytes = std::function<qint64(const T &value)>;

    // `produce` builds the value on a worker thread, or throws; `bytes` tells what the value holds of its own (what
    // it shares with other entries through leases is theirs); a QImage's own pixels when none is given.
    CachedLoad(ScenePictureCache &cache, QString key, Produce produce, Bytes bytes = {})
        : m_state(std::make_shared<State>(State{&cache, std::move(key), std::move(produce), std::move(bytes), {}}))
    {
    }

    QCoro::Task<std::shared_ptr<const T>> load() { return awaitLoading(m_state); }

    // The value while the cache keeps it, else nothing.
    std::shared_ptr<const T> value() const { return m_state->cache->template find<T>(m_state->key); }
    bool isLoading() const { return m_state->loading != nullptr; }
    const QString &key() const { return m_state->key; }

private:
    struct State {
        ScenePictureCache *cache;
        QString key;
        Produce produce;
        Bytes bytes;
        std::shared_ptr<SharedLoad<T>> loading; // the loading under way; dropped once it has settled
    };

    static QCoro::Task<std::shared_ptr<const T>> awaitLoading(std::shared_ptr<State> state)
    {
        if (auto kept = state->cache->template findOrMakeRoom<T>(state->key))
            co_return kept;
        if (!state->loading)
            state->loading = std::make_shared<SharedLoad<T>>(state->produce);
        const std::shared_ptr<SharedLoad<T>> loading = state->loading;
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value = co_await loading->load();
        } catch (...) {
            failure = std::current_exception();
        }
        if (state->loading == loading)
            state->loading.reset();
        if (failure)
            std::rethrow_exception(failure);
        // Of several callers waiting for one loading, the first stores the value and the others find it.
        if (auto kept = state->cache->template find<T>(state->key))
            co_return kept;
        qint64 bytes = 0;
        if (state->bytes)
            bytes = state->bytes(*value);
        else if constexpr (std::is_same_v<T, QImage>)
            bytes = value->sizeInBytes();
        co_return state->cache->insert(state->key, std::move(*value), bytes);
    }

    std::shared_ptr<State> m_state;
};

// The picture of a loading, sharing the cached pixels: the entry stays in use while this QImage (or a copy) lives.
inline QCoro::Task<QImage> sharedPicture(QCoro::Task<std::shared_ptr<const QImage>> loading)
{
    const std::shared_ptr<const QImage> picture = co_await loading;
    co_return *picture;
}

// A copy of a picture set whose `lease` (a ScenePictureLease) keeps the set's entry in use while the copy lives.
template <typename Set>
QCoro::Task<Set> leasedSet(QCoro::Task<std::shared_ptr<const Set>> loading)
{
    const std::shared_ptr<const Set> entry = co_await loading;
    Set set = *entry;
    set.lease.add(entry);
    co_return set;
}

// A copy of the cached `entry` of a picture set (nothing for no entry), with its lease as leasedSet gives it.
template <typename Set>
std::optional<Set> leasedSet(const std::shared_ptr<const Set> &entry)
{
    if (!entry)
        return std::nullopt;
    Set set = *entry;
    set.lease.add(entry);
    return set;
}

} // namespace velkor
