#pragma once

// The one face of every store that keeps a file (or a folder of files): make the store for what it keeps (a
// scene's key, a device, a folder), then
//
//     Value value = co_await store.load();        // defaults when nothing is stored yet
//     WriteResult written = co_await store.save(value);
//
// Both run on the store's write chain (writeChainForFile for a store of one file), so a load waits for the saves
// asked before it and saves land in the order they were asked. A store whose reading tells more than the value
// (what was moved aside, which members were unreadable) gives that richer reading from load() and names it
// `Loaded`; every other store's `Loaded` is its `Value`. Each store checks itself with
// static_assert(FileStore<TheStore>) below its class.

#include "platform/atomic_file.h"

#include <QCoroTask>

#include <concepts>
#include <utility>

namespace velkor {

template <class Store>
concept FileStore = requires(Store &store, typename Store::Value value) {
    { store.load() } -> std::same_as<QCoro::Task<typename Store::Loaded>>;
    { store.save(std::move(value)) } -> std::same_as<QCoro::Task<WriteResult>>;
};

} // namespace velkor
