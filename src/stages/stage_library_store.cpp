#include "stages/stage_library_store.h"

#include "platform/async_flow.h"
#include "platform/file_write_chain.h"
#include "platform/time_format.h"
#include "platform/write_chain.h"

#include <QtGlobal>

#include <atomic>
#include <exception>
#include <utility>
#include <vector>

namespace velkor {

// One save that a caller awaits.
struct StageLibraryStore::Outcome : Settlement {
    WriteResult result;
};

// What the store knows, shared with the completions of its queued jobs so that none of them needs the store.
// Touched on the owner's thread only; the jobs get paths, bytes and the move-aside switch.
struct StageLibraryStore::State {
    struct WaitingWrite {
        StageLibraryLists lists;
        std::shared_ptr<Outcome> outcome;
    };

    QString file;
    BaseSource base;
    bool loaded = false;
    std::vector<WaitingWrite> waiting; // asked for before the first load ended, in order
    std::vector<std::shared_ptr<Outcome>> outstanding;
    // Set by a load that found the file damaged; the first write to run takes it. Read and changed by jobs.
    std::shared_ptr<std::atomic<bool>> moveAsideFirst = std::make_shared<std::atomic<bool>>(false);

    void finish(const std::shared_ptr<Outcome> &outcome, const WriteResult &result)
    {
        outcome->result = result;
        std::erase(outstanding, outcome);
        outcome->settle();
    }
};

void StageLibraryStore::queueWrite(const std::shared_ptr<State> &state, const StageLibraryLists &lists,
                                   std::shared_ptr<Outcome> outcome)
{
    // The bytes are made now, on this thread: the newest lists asked for are the last to land.
    WriteChain::Job job = [file = state->file, bytes = StageLibraryFile::encode(lists),
                           moveAside = state->moveAsideFirst] {
        // The damaged file stays in place until the new bytes are renamed over it; a write that does not land
        // leaves it there, still to be kept aside by the next one.
        const bool keepAside = moveAside->exchange(false);
        const WriteResult written = StageLibraryFile::write(file, bytes, keepAside);
        if (!written && keepAside)
            moveAside->store(true);
        return written;
    };
    writeChainForFile(state->file).enqueue(std::move(job), [state, outcome](const WriteResult &result) {
        if (!result)
            qWarning("Stage library not written: %s", qUtf8Printable(result.error));
        state->finish(outcome, result);
    });
}

void StageLibraryStore::loadEnded(const std::shared_ptr<State> &state, const StageLibraryLoad &load)
{
    if (load.damaged) {
        qWarning("Stage library file not read whole, kept aside at the next write: %s", qUtf8Printable(load.error));
        state->moveAsideFirst->store(true);
    }
    state->loaded = true;
    std::vector<State::WaitingWrite> writes = std::exchange(state->waiting, {});
    for (State::WaitingWrite &write : writes)
        queueWrite(state, write.lists, std::move(write.outcome));
}

StageLibraryStore::StageLibraryStore(QString file, BaseSource base) : m_state(std::make_shared<State>())
{
    m_state->file = std::move(file);
    m_state->base = std::move(base);
}

StageLibraryStore::~StageLibraryStore()
{
    // Waiting callers resume on a later turn, with the store gone; the saves on the chain land and tell their
    // own outcome.
    const std::vector<State::WaitingWrite> waiting = std::exchange(m_state->waiting, {});
    for (const State::WaitingWrite &write : waiting)
        m_state->finish(write.outcome, WriteResult::failure(QStringLiteral("the stage library store was closed")));
    m_state->base = nullptr;
}

const QString &StageLibraryStore::file() const
{
    return m_state->file;
}

QCoro::Task<StageLibraryLoad> StageLibraryStore::load()
{
    const std::shared_ptr<State> state = m_state;
    auto reading = std::make_shared<StageLibraryLoad>();
    WriteChain::Job job = [file = state->file, base = state->base ? state->base() : StageLibraryBase{}, reading] {
        try {
            StageLibraryFile::removeLeftoverTemporaries(file, currentMicrosecondsSinceEpoch());
            *reading = StageLibraryFile::read(file, base);
        } catch (const std::exception &failure) {
            reading->damaged = true;
            reading->error = QString::fromUtf8(failure.what());
        }
        return WriteResult::success();
    };
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<WriteResult> read = writeChainForFile(state->file).run(std::move(job));
    co_await read;
    loadEnded(state, *reading);
    co_return std::move(*reading);
}

QCoro::Task<WriteResult> StageLibraryStore::save(StageLibraryLists lists)
{
    const std::shared_ptr<State> state = m_state;
    auto outcome = std::make_shared<Outcome>();
    state->outstanding.push_back(outcome);
    if (state->loaded)
        queueWrite(state, lists, outcome);
    else
        state->waiting.push_back({std::move(lists), outcome});
    SettlementAwaiter written{outcome};
    co_await written;
    co_return outcome->result;
}

bool StageLibraryStore::loaded() const
{
    return m_state->loaded;
}

int StageLibraryStore::pendingWrites() const
{
    return static_cast<int>(m_state->outstanding.size());
}

} // namespace velkor
