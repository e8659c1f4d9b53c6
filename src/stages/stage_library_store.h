#pragma once

// The stage library's file work, on the file's write chain (writeChainForFile): the load, then every save, one
// after another, off the window thread.
//
// Saves asked for before the first load has ended wait for it: the load decides whether the file is kept aside
// before it is first written over. A save writes the lists it was given, so a caller that holds lists merged from
// the file waits for its own load to be taken in before it saves them (HomeStageLibrary does).
//
// Results come on the thread that owns the store. When the store is destroyed, the saves already on the chain
// still land and complete with their outcome; saves still waiting for the load are dropped and complete with a
// failure (on a later turn), so that no caller waits for ever.

#include "platform/file_store.h"
#include "stages/stage_library_file.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace velkor {

class StageLibraryStore {
public:
    using Value = StageLibraryLists;
    // The reading tells more than the lists: the entries left out (told to the user) and a damaged file.
    using Loaded = StageLibraryLoad;
    // Gives what the file is merged onto; called on the owner's thread as a load starts.
    using BaseSource = std::function<StageLibraryBase()>;

    StageLibraryStore(QString file, BaseSource base);
    ~StageLibraryStore();
    StageLibraryStore(const StageLibraryStore &) = delete;
    StageLibraryStore &operator=(const StageLibraryStore &) = delete;

    const QString &file() const;

    // Reads the file and merges it onto the base of this moment (StageLibraryFile::read), first removing the
    // temporaries of killed writes. The saves that waited for it are queued by the time it completes.
    QCoro::Task<StageLibraryLoad> load();
    // Queues a write of `lists`; completes with its outcome. After a load that found the file damaged, the first
    // write that lands keeps that file aside (".bad-<stamp>"); one that fails leaves it in place for the next.
    QCoro::Task<WriteResult> save(StageLibraryLists lists);

    // Some load has ended: saves no longer wait.
    bool loaded() const;
    // Saves asked for whose outcome has not come yet.
    int pendingWrites() const;

private:
    struct State;
    struct Outcome;

    static void queueWrite(const std::shared_ptr<State> &state, const StageLibraryLists &lists,
                           std::shared_ptr<Outcome> outcome);
    static void loadEnded(const std::shared_ptr<State> &state, const StageLibraryLoad &load);

    std::shared_ptr<State> m_state;
};

static_assert(FileStore<StageLibraryStore>);

} // namespace velkor
