#pragma once

// The stage library's file work, on a write chain of its own: the load, then every write, one after another.
//
// A write builds the lists it writes only once it may run: writes asked for before the first load has ended wait
// for it, and then take their lists from their source after the load's result has been taken in. A save made
// while the library is still being read therefore writes the stored stages along with the new one, instead of a
// library of the built-in stages alone.
//
// Loads and writes run on the chain's worker; their results, and the calls of `takeIn` and of the lists sources,
// come on the thread that owns the store. When the store is destroyed, the writes already on the chain still
// land; writes still waiting for the load are dropped, and every task still waiting completes with a failure
// (on a later turn), so that no caller waits for ever.

#include "platform/write_chain.h"
#include "stages/stage_library_file.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

class StageLibraryStore {
public:
    // Gives the lists to write; called on the owner's thread, only while the store lives.
    using ListsSource = std::function<StageLibraryLists()>;
    // Takes in what a load read; called on the owner's thread before any waiting write takes its lists.
    using TakeIn = std::function<void(const StageLibraryLoad &load)>;

    explicit StageLibraryStore(QString file);
    ~StageLibraryStore();
    StageLibraryStore(const StageLibraryStore &) = delete;
    StageLibraryStore &operator=(const StageLibraryStore &) = delete;

    const QString &file() const;

    // Reads and merges the file onto `base` (StageLibraryFile::read), first removing the temporaries of killed
    // writes. Completes once `takeIn` has had the result and the writes that waited for it are queued.
    QCoro::Task<> load(StageLibraryBase base, TakeIn takeIn);
    // Queues a write of the lists `source` gives; completes with its outcome. After a load that found the file
    // damaged, the first write moves that file aside before it writes.
    QCoro::Task<WriteResult> write(ListsSource source);

    // Some load has ended: writes no longer wait.
    bool loaded() const;
    // Writes asked for whose outcome has not come yet.
    int pendingWrites() const;

private:
    struct State;
    struct Outcome;

    static void queueWrite(const std::shared_ptr<State> &state, const StageLibraryLists &lists,
                           std::shared_ptr<Outcome> outcome);
    static void loadEnded(const std::shared_ptr<State> &state, const StageLibraryLoad &load);

    std::shared_ptr<State> m_state;
    // Last member: destroyed first, so the jobs still queued land before the store is gone.
    WriteChain m_chain;
};

} // namespace velkor
