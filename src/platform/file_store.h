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
// `Loaded`; every other store's `Loaded` is its `Value`. A store of a folder saves one file's value and loads them
// all (ArenaHistory: Value is a session, Loaded the folder's sessions). Each store checks itself with
// static_assert(FileStore<TheStore>) below its class.
//
// A save writes the value it is given, made when it is asked for. A caller that merges what it loaded into a value
// of its own therefore awaits its load, and takes the result in, before it saves that value: a save asked for
// while the file is still read would otherwise write over what the file holds (HomeStageLibrary and
// HomeRecordKeeper hold their writes until their first load has been taken in). A store may also write only what
// its value changes against what it holds, read again inside the write's job, so that what another copy of the
// program wrote meanwhile stays (ReviewMarksStore).

#include "platform/atomic_file.h"

#include <QCoroTask>

#include <concepts>
#include <utility>

namespace velkor {

// A store of one member of a keyed file (one member per scene key, camera or route) is made for its key: load()
// gives that member, or the defaults, and save(value) changes only that member, reading the file again inside the
// write's job; where the value is an optional, saving none removes the member. A save tells every failure in its
// WriteResult, a value the store's reader would refuse included; a load with no value to give (a file the reader
// refuses, where the store does not fall back to the defaults) throws. Work that must read and write in one job to
// stay safe against the same work asked for at the same time (a journey's opening reservation) is no load followed
// by a save: it stays an operation of its own.
template <class Store>
concept FileStore = requires(Store &store, typename Store::Value value) {
    { store.load() } -> std::same_as<QCoro::Task<typename Store::Loaded>>;
    { store.save(std::move(value)) } -> std::same_as<QCoro::Task<WriteResult>>;
};

} // namespace velkor
