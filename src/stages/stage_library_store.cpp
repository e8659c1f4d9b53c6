#include "stages/stage_library_store.h"

#include "platform/async_flow.h"
#include "platform/time_format.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace velkor {

// One load or write that a caller awaits.
struct StageLibraryStore::Outcome : Settlement {
    bool isWrite = false;
    WriteResult result;
};

// What the store knows, shared with the completions of its queued jobs so that none of them needs the store.
// Touched on the owner's thread only; the jobs get paths, bytes and the move-aside switch.
struct StageLibraryStore::State {
    struct WaitingWrite {
        ListsSource source;
        std::shared_ptr<Outcome> outcome;
    };

    QString file;
    WriteChain *chain = nullptr; // the store's own: completions run only while it lives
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
        if (moveAside->exchange(false)) {
            const MoveAsideResult moved = moveFileAside(file);
            if (!moved.ok) {
                // Still there, and still not to be written over.
                moveAside->store(true);
                return WriteResult::failure(moved.error);
            }
        }
        return StageLibraryFile::write(file, bytes);
    };
    state->chain->enqueue(std::move(job), [state, outcome](const WriteResult &result) {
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
        queueWrite(state, write.source(), std::move(write.outcome));
}

StageLibraryStore::StageLibraryStore(QString file) : m_state(std::make_shared<State>())
{
    m_state->file = std::move(file);
    m_state->chain = &m_chain;
}

StageLibraryStore::~StageLibraryStore()
{
    // Waiting callers resume on a later turn, with the store gone; the writes on the chain land as it goes.
    m_state->waiting.clear();
    const std::vector<std::shared_ptr<Outcome>> outstanding = std::exchange(m_state->outstanding, {});
    for (const std::shared_ptr<Outcome> &outcome : outstanding) {
        outcome->result = WriteResult::failure(QStringLiteral("the stage library store was closed"));
        outcome->settle();
    }
}

const QString &StageLibraryStore::file() const
{
    return m_state->file;
}

QCoro::Task<> StageLibraryStore::load(StageLibraryBase base, TakeIn takeIn)
{
    auto outcome = std::make_shared<Outcome>();
    m_state->outstanding.push_back(outcome);
    auto reading = std::make_shared<StageLibraryLoad>();
    WriteChain::Job job = [file = m_state->file, base = std::move(base), reading] {
        try {
            StageLibraryFile::removeLeftoverTemporaries(file, currentMicrosecondsSinceEpoch());
            *reading = StageLibraryFile::read(file, base);
        } catch (const std::exception &failure) {
            reading->damaged = true;
            reading->error = QString::fromUtf8(failure.what());
        }
        return WriteResult::success();
    };
    WriteChain::Completion whenRead = [state = m_state, reading, takeIn = std::move(takeIn),
                                       outcome](const WriteResult &) {
        if (takeIn)
            takeIn(*reading);
        loadEnded(state, *reading);
        state->finish(outcome, WriteResult::success());
    };
    m_chain.enqueue(std::move(job), std::move(whenRead));
    SettlementAwaiter ended{outcome};
    co_await ended;
}

QCoro::Task<WriteResult> StageLibraryStore::write(ListsSource source)
{
    auto outcome = std::make_shared<Outcome>();
    outcome->isWrite = true;
    m_state->outstanding.push_back(outcome);
    if (m_state->loaded)
        queueWrite(m_state, source(), outcome);
    else
        m_state->waiting.push_back({std::move(source), outcome});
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
    return static_cast<int>(std::count_if(m_state->outstanding.begin(), m_state->outstanding.end(),
                                          [](const std::shared_ptr<Outcome> &outcome) { return outcome->isWrite; }));
}

} // namespace velkor
