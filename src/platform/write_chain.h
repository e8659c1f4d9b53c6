#pragma once

// A serial queue of write jobs for one store, run on the thread that owns the chain (the UI thread). Jobs start
// on a later turn of the event loop, in the order they were queued; a job that is a coroutine is awaited before
// the next one begins, so two writes of one store never overlap and the last one queued lands last. A job that
// fails (returns an error or throws) does not stop the ones after it.
//
// Jobs should carry the bytes they write (capture values, not the store): when the chain is destroyed, the jobs
// still queued are run on the spot so that no write is lost, but their completions are not called.

#include "platform/atomic_file.h"

#include <QObject>

#include <QCoroTask>

#include <deque>
#include <functional>

namespace velkor {

class WriteChain : public QObject {
    Q_OBJECT

public:
    using Job = std::function<WriteResult()>;
    using AsyncJob = std::function<QCoro::Task<WriteResult>()>;
    using Completion = std::function<void(const WriteResult &)>;

    explicit WriteChain(QObject *parent = nullptr);
    ~WriteChain() override;

    // Queues a job; `done` gets its outcome (a thrown exception becomes a failure carrying its message, the
    // Polish user text for FormatError).
    void enqueue(Job job, Completion done = {});
    void enqueueAsync(AsyncJob job, Completion done = {});

    // Queues a job and completes with its outcome (never, should the chain be destroyed first).
    QCoro::Task<WriteResult> run(Job job);
    QCoro::Task<WriteResult> runAsync(AsyncJob job);

    // No job is running or waiting.
    bool isIdle() const;
    // Jobs waiting to start (the running one not counted).
    int pendingCount() const { return static_cast<int>(m_queue.size()); }
    // Completes once the chain is idle (at once when it already is).
    QCoro::Task<> untilIdle();

signals:
    // The last queued job has finished.
    void idle();

private:
    struct Entry {
        AsyncJob job;
        Completion done;
    };

    void push(Entry entry);
    void schedule();
    void pump();
    QCoro::Task<> execute(Entry entry);
    void finished(const Completion &done, const WriteResult &result);

    std::deque<Entry> m_queue;
    bool m_running = false;
    bool m_scheduled = false;
    bool m_pumping = false;
};

} // namespace velkor
