#pragma once

// A serial queue of file writes for one store, run on a worker thread of its own, so that no write, fsync or
// rename ever holds up the thread that owns the chain (the window thread).
//
// ---- The shape of a store ---------------------------------------------------------------------------------------
// Every store that keeps files follows one shape; copy it (ArenaHistory is the full example, and
// src/platform/keyed_json_file.h does the reading, moving aside and read-modify-write of a file holding one JSON
// object of keyed members):
//
//  1. State shared with queued work. What the store knows lives in a `struct State` held by a
//     std::shared_ptr; completions capture that pointer, never the store, so a write that ends after a screen
//     has gone touches nothing that is gone (ArenaHistory::State).
//  2. Jobs carry their bytes. A job is file work only - write, fsync, rename, folder fsync - on values it
//     captured (path, bytes, the member to change). It runs on the worker and never touches the store, a
//     QObject or anything else the window thread uses. The bytes are made on the owner's thread when the
//     change is made, so the newest version queued is the one that lands last.
//  3. A QCoro::Task<WriteResult> API: `co_await chain.run(job)` (or enqueue with a completion). The result, and
//     every completion, arrives on the thread that owns the chain, where the store may update its state.
//  4. Missing is not unreadable. A missing file gives the defaults; a file that exists but cannot be read or
//     parsed (readFile tells them apart) is kept aside as it is written over (replaceUnreadableAndWrite, which
//     keeps it in place until the new bytes are renamed over it), so that what it held is never lost to a newer,
//     smaller write.
//  5. Leftovers are swept at load. A killed writer leaves its temporary behind; the store calls
//     removeLeftoverTemporaries (platform/atomic_file.h) on its own files when it loads.
//  6. Writes reach the disk. Jobs still queued when a chain is destroyed run before the destructor returns, and
//     the program's quit path calls WriteChain::finishAll so that chains that live as long as the process (never
//     destroyed) also land their writes before it exits.
// -----------------------------------------------------------------------------------------------------------------
//
// Jobs run one at a time in the order they were queued; a job that fails (returns an error or throws) does not
// stop the ones after it. A chain destroyed while a job runs waits for it and for every job still queued, so an
// older version never lands after a newer one queued later on another chain; their completions are not called.
//
// Waiting for the writes (a destroyed chain, finishAll at quit) is bounded by progress, not in all: a running job
// is waited for until it has gone for the limit without reporting progress (reportProgress), and the next one then
// gets the limit again. A job that says how many bytes it is about to read or write is given, on top, the time
// those bytes take on the slowest disk still waited for, since a write or an fsync reports nothing while it runs.
// A long history's write on a slow stick, or several writes queued behind one another, land however long they take
// together; only a job stuck on its own (a disk that no longer answers) is given up on.
//
// A job may be queued with a quit cover: a test, safe on any thread, of whether what it writes is on the disk by
// other means already (a long history's rewrite whose changes its journal holds). The quit's waits may leave such a
// job running (Covered::left), and holdForQuit then keeps every chain from starting another job, so that the
// process can end with the covered write unfinished and nothing else cut short.

#include "platform/atomic_file.h"

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace velkor {

class WriteChain : public QObject {
    Q_OBJECT

public:
    // File work on captured values, run on the chain's worker thread.
    using Job = std::function<WriteResult()>;
    // Called on the owner's thread with the job's outcome.
    using Completion = std::function<void(const WriteResult &)>;
    // True while the quit may leave the job unfinished. Asked on any thread with the chain's lock held: it only
    // reads atomics. An empty cover never holds.
    using QuitCover = std::function<bool()>;
    // What the quit's waits do with the jobs whose cover holds.
    enum class Covered { waitedFor, left };
    class QuitHold;

    // How long a running job may go without progress before a destroyed chain, or finishAll at quit, stops
    // waiting for it.
    static constexpr std::chrono::milliseconds finishLimit{30000};
    // The slowest disk whose reads and writes are waited for: a USB 2 stick or a network folder is faster.
    static constexpr std::int64_t slowestDiskBytesPerSecond = std::int64_t(1) << 20;

    explicit WriteChain(QObject *parent = nullptr);
    ~WriteChain() override;
    WriteChain(const WriteChain &) = delete;
    WriteChain &operator=(const WriteChain &) = delete;

    // Queues a job; `done` gets its outcome on the owner's thread (a thrown exception becomes a failure carrying
    // its message, the Polish user text for FormatError).
    void enqueue(Job job, Completion done = {}, QuitCover cover = {});
    // Queues a job and completes with its outcome on the owner's thread (never, should the chain be destroyed
    // first).
    QCoro::Task<WriteResult> run(Job job, QuitCover cover = {});

    // Every queued job has finished and its completion has been called.
    bool isIdle() const { return m_outstanding == 0; }
    // Jobs queued whose completion has not been called yet (the running one counted).
    int pendingCount() const { return m_outstanding; }
    // Completes once the chain is idle (at once when it already is; never, should the chain be destroyed first).
    // It does not resume through the chain, so awaiting it cannot outlive the chain's own memory.
    QCoro::Task<> untilIdle();

    // Waits until every chain of the process has run the jobs queued on it, each job for at most `limit` after
    // its start or its last progress (and the time of the bytes it said were ahead). The program calls it on its
    // way out; gives false when a job had gone that long without progress and was still running. With
    // Covered::left, a chain whose jobs still queued or running are all covered counts as done.
    static bool finishAll(std::chrono::milliseconds limit = finishLimit, Covered covered = Covered::waitedFor);
    // Waits at most `wait` in all for every chain of the process to run the jobs queued on it; false when some
    // were still queued or running then (they go on).
    static bool finishAllWithin(std::chrono::milliseconds wait, Covered covered = Covered::waitedFor);
    // Keeps every chain of the process from starting another job, when each job still queued or running on them
    // is covered; none (and nothing held) when one is not. The process then ends leaving the covered jobs; the
    // hold's end lets the chains go on (a test's next start).
    static std::unique_ptr<QuitHold> holdForQuit();

    // Called by a running job, on its chain's worker: the job is moving on, and is about to read or write
    // `bytesAhead` more. A wait for it counts its limit again from now, plus the time of those bytes at
    // slowestDiskBytesPerSecond. Does nothing on a thread that is no chain's worker (the blocking reads and writes
    // tests and benchmarks make at once).
    static void reportProgress(std::int64_t bytesAhead = 0);

signals:
    // The last queued job has finished and its completion has been called.
    void idle();

private:
    struct Worker;
    struct IdleWaiter;

    void deliver(std::uint64_t ticket, const WriteResult &result);

    std::shared_ptr<Worker> m_worker;
    std::thread m_thread; // started with the first job
    std::unordered_map<std::uint64_t, Completion> m_completions;
    std::vector<std::shared_ptr<IdleWaiter>> m_idleWaiters;
    std::uint64_t m_nextTicket = 0;
    int m_outstanding = 0;
};

class WriteChain::QuitHold {
public:
    ~QuitHold();
    QuitHold(const QuitHold &) = delete;
    QuitHold &operator=(const QuitHold &) = delete;

    // Covered jobs were still queued or running when the chains were held: ending the process leaves them.
    bool leftJobs() const { return m_leftJobs; }

private:
    friend class WriteChain;
    QuitHold() = default;

    std::function<void()> m_letGo;
    bool m_leftJobs = false;
};

} // namespace velkor
