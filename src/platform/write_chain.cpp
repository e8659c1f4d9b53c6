#include "platform/write_chain.h"

#include "platform/json_io.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

WriteResult failureOf(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(std::move(exception));
    } catch (const FormatError &error) {
        return WriteResult::failure(error.userText());
    } catch (const std::exception &error) {
        return WriteResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        return WriteResult::failure(QStringLiteral("unknown error"));
    }
}

// Runs `job`, turning anything it throws into a failed result.
WriteResult runGuarded(const WriteChain::Job &job)
{
    try {
        return job ? job() : WriteResult::success();
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

// How often a wait that leaves covered jobs looks at their covers again: a cover changes with no word to the chain.
constexpr std::chrono::milliseconds coverLookStep{10};

// A queue the quit path can wait for. "Drained" is: nothing queued or running, or, with Covered::left, only
// covered jobs.
class DrainableQueue {
public:
    virtual ~DrainableQueue() = default;
    // Waits until drained; false when one job had run for `limit` and was still running.
    virtual bool waitUntilDrained(std::chrono::milliseconds limit, WriteChain::Covered covered) = 0;
    // Waits until drained, or until `deadline`; false when something was left.
    virtual bool drainedBy(Clock::time_point deadline, WriteChain::Covered covered) = 0;
    // Starts no further job, when every job still queued or running is covered; false (and nothing held) when one
    // is not. `leftJobs` tells whether covered jobs were left.
    virtual bool holdIfCovered(bool &leftJobs) = 0;
    virtual void letGo() = 0;
};

// Every chain's worker, for finishAll. Never destroyed: workers may still look here while the process exits.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<DrainableQueue>> queues;
};

Registry &registry()
{
    static auto *instance = new Registry;
    return *instance;
}

// The outcome of one queued job, for a coroutine that waits for it.
struct PendingOutcome {
    std::optional<WriteResult> result;
    std::coroutine_handle<> waiter;

    void deliver(const WriteResult &value)
    {
        result = value;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

struct OutcomeAwaiter {
    std::shared_ptr<PendingOutcome> outcome;

    bool await_ready() const noexcept { return outcome->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
    WriteResult await_resume() const { return *outcome->result; }
};

} // namespace

// The part of the chain the worker thread shares: the jobs not started yet, and whom to tell. Guarded by `mutex`.
struct WriteChain::Worker : DrainableQueue {
    std::mutex mutex;
    std::condition_variable wake;    // a job was queued, or the chain is closing
    std::condition_variable settled; // the queue ran dry, or the worker ended
    struct Queued {
        std::uint64_t ticket = 0;
        Job job;
        QuitCover cover;
    };
    std::deque<Queued> queue;
    bool running = false;
    QuitCover runningCover; // of the running job
    bool closing = false;
    bool exited = false;
    bool heldForQuit = false; // no further job starts (the process is ending)
    std::uint64_t jobsStarted = 0;
    // Of the running job: when it started or last reported progress, the time of the bytes it said were ahead,
    // and how many reports it made.
    Clock::time_point jobProgressAt;
    Clock::duration jobBytesTime{};
    std::uint64_t progressReports = 0;
    WriteChain *owner = nullptr; // cleared under `mutex` before the chain goes

    bool drained() const { return queue.empty() && !running; }

    // Every job still queued or running may be left by the quit.
    bool onlyCoveredLeft() const
    {
        if (running && !(runningCover && runningCover()))
            return false;
        return std::all_of(queue.begin(), queue.end(),
                           [](const Queued &queued) { return queued.cover && queued.cover(); });
    }

    bool drainedFor(WriteChain::Covered covered) const
    {
        return exited || (covered == WriteChain::Covered::left ? onlyCoveredLeft() : drained());
    }

    bool waitUntilDrained(std::chrono::milliseconds limit, WriteChain::Covered covered) override
    {
        std::unique_lock lock(mutex);
        const std::optional<std::chrono::milliseconds> look =
            covered == WriteChain::Covered::left ? std::optional(coverLookStep) : std::nullopt;
        return waitWhileJobsProgress(lock, limit, [this, covered] { return drainedFor(covered); }, look);
    }

    bool drainedBy(Clock::time_point deadline, WriteChain::Covered covered) override
    {
        std::unique_lock lock(mutex);
        const auto done = [this, covered] { return drainedFor(covered); };
        if (covered == WriteChain::Covered::waitedFor)
            return settled.wait_until(lock, deadline, done);
        while (!done()) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return false;
            settled.wait_until(lock, std::min(deadline, now + coverLookStep), done);
        }
        return true;
    }

    bool holdIfCovered(bool &leftJobs) override
    {
        std::lock_guard lock(mutex);
        if (!exited && !onlyCoveredLeft())
            return false;
        heldForQuit = true;
        leftJobs = !exited && !drained();
        return true;
    }

    void letGo() override
    {
        {
            std::lock_guard lock(mutex);
            heldForQuit = false;
        }
        wake.notify_all();
    }

    // Waits until `done`, giving the running job `limit` after its start or its last progress, plus the time of
    // the bytes it said were ahead: false when one had gone that long without progress and had not ended. A job
    // queued but not yet started is about to be: its limit counts from now.
    // With `look`, `done` is asked again at least that often, for what changes with no word to the chain.
    template <typename Done>
    bool waitWhileJobsProgress(std::unique_lock<std::mutex> &lock, std::chrono::milliseconds limit, Done done,
                               std::optional<std::chrono::milliseconds> look = std::nullopt)
    {
        for (;;) {
            if (done())
                return true;
            const std::uint64_t seenJobs = jobsStarted;
            const std::uint64_t seenReports = progressReports;
            const auto moved = [&] { return jobsStarted != seenJobs || progressReports != seenReports; };
            const Clock::time_point deadline = running ? jobProgressAt + jobBytesTime + limit : Clock::now() + limit;
            const Clock::time_point wakeAt = look ? std::min(deadline, Clock::now() + *look) : deadline;
            settled.wait_until(lock, wakeAt, [&] { return done() || moved(); });
            if (done())
                return true;
            if (!moved() && running && Clock::now() >= deadline)
                return false;
        }
    }

    void noteProgress(std::int64_t bytesAhead)
    {
        {
            std::lock_guard lock(mutex);
            jobProgressAt = Clock::now();
            const double seconds = double(std::max<std::int64_t>(bytesAhead, 0)) / double(slowestDiskBytesPerSecond);
            jobBytesTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            ++progressReports;
        }
        settled.notify_all();
    }

    void loop()
    {
        runningWorker = this;
        std::unique_lock lock(mutex);
        for (;;) {
            // A chain going away runs what it was given, held or not: its destructor waits for that.
            wake.wait(lock, [this] { return (!queue.empty() && !heldForQuit) || closing; });
            if (queue.empty()) {
                exited = true;
                settled.notify_all();
                return;
            }
            Queued next = std::move(queue.front());
            queue.pop_front();
            const std::uint64_t ticket = next.ticket;
            Job job = std::move(next.job);
            runningCover = std::move(next.cover);
            running = true;
            jobProgressAt = Clock::now();
            jobBytesTime = {};
            ++jobsStarted;
            settled.notify_all(); // a waiter gives this job a limit of its own
            lock.unlock();
            const WriteResult result = runGuarded(job);
            job = {}; // what it captured is freed here, not on the owner's thread
            lock.lock();
            running = false;
            runningCover = {};
            // Posted under the lock: the chain cannot finish going away in between, and once it has, Qt drops
            // what was posted to it.
            if (owner) {
                WriteChain *chain = owner;
                const std::uint64_t finished = ticket;
                QMetaObject::invokeMethod(
                    chain, [chain, finished, result] { chain->deliver(finished, result); }, Qt::QueuedConnection);
            }
            if (queue.empty())
                settled.notify_all();
        }
    }

    // The worker whose loop runs on this thread, for reportProgress.
    static thread_local Worker *runningWorker;
};

thread_local WriteChain::Worker *WriteChain::Worker::runningWorker = nullptr;

struct WriteChain::IdleWaiter {
    std::coroutine_handle<> handle;
};

WriteChain::WriteChain(QObject *parent)
    : QObject(parent), m_worker(std::make_shared<Worker>())
{
    m_worker->owner = this;
    Registry &shared = registry();
    std::lock_guard lock(shared.mutex);
    std::erase_if(shared.queues, [](const std::weak_ptr<DrainableQueue> &queue) { return queue.expired(); });
    shared.queues.push_back(m_worker);
}

WriteChain::~WriteChain()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->owner = nullptr;
        m_worker->closing = true;
    }
    m_worker->wake.notify_all();
    if (!m_thread.joinable())
        return;
    // The jobs still queued land before anything queued after this chain is gone (a new store over the same
    // files). A worker stuck past the limit is left to finish on its own.
    bool ended = false;
    {
        std::unique_lock lock(m_worker->mutex);
        ended = m_worker->waitWhileJobsProgress(lock, finishLimit, [this] { return m_worker->exited; });
    }
    if (ended) {
        m_thread.join();
    } else {
        qWarning("A write chain was destroyed with a write that made no progress for %lld ms",
                 static_cast<long long>(finishLimit.count()));
        m_thread.detach();
    }
}

void WriteChain::enqueue(Job job, Completion done, QuitCover cover)
{
    const std::uint64_t ticket = ++m_nextTicket;
    if (done)
        m_completions.emplace(ticket, std::move(done));
    ++m_outstanding;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->queue.push_back({ticket, std::move(job), std::move(cover)});
    }
    m_worker->wake.notify_one();
    if (!m_thread.joinable())
        m_thread = std::thread([worker = m_worker] { worker->loop(); });
}

QCoro::Task<WriteResult> WriteChain::run(Job job, QuitCover cover)
{
    auto outcome = std::make_shared<PendingOutcome>();
    enqueue(
        std::move(job), [outcome](const WriteResult &result) { outcome->deliver(result); }, std::move(cover));
    // A named awaiter: GCC 12 destroys a braced temporary twice inside a co_await expression.
    OutcomeAwaiter awaiter{outcome};
    co_return co_await awaiter;
}

QCoro::Task<> WriteChain::untilIdle()
{
    if (isIdle())
        co_return;
    auto waiter = std::make_shared<IdleWaiter>();
    m_idleWaiters.push_back(waiter);
    struct Awaiter {
        std::shared_ptr<IdleWaiter> waiter;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->handle = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{waiter};
    co_await awaiter;
    // Nothing of the chain is touched from here on: it may be gone by now.
}

namespace {

std::vector<std::shared_ptr<DrainableQueue>> liveQueues()
{
    std::vector<std::shared_ptr<DrainableQueue>> queues;
    Registry &shared = registry();
    std::lock_guard lock(shared.mutex);
    for (const std::weak_ptr<DrainableQueue> &queue : shared.queues) {
        if (std::shared_ptr<DrainableQueue> live = queue.lock())
            queues.push_back(std::move(live));
    }
    return queues;
}

} // namespace

bool WriteChain::finishAllWithin(std::chrono::milliseconds wait, Covered covered)
{
    const Clock::time_point deadline = Clock::now() + wait;
    bool finished = true;
    for (const std::shared_ptr<DrainableQueue> &queue : liveQueues())
        finished = queue->drainedBy(deadline, covered) && finished;
    return finished;
}

bool WriteChain::finishAll(std::chrono::milliseconds limit, Covered covered)
{
    bool finished = true;
    for (const std::shared_ptr<DrainableQueue> &queue : liveQueues())
        finished = queue->waitUntilDrained(limit, covered) && finished;
    return finished;
}

std::unique_ptr<WriteChain::QuitHold> WriteChain::holdForQuit()
{
    std::vector<std::shared_ptr<DrainableQueue>> held;
    const auto letGo = [](const std::vector<std::shared_ptr<DrainableQueue>> &queues) {
        for (const std::shared_ptr<DrainableQueue> &queue : queues)
            queue->letGo();
    };
    bool leftJobs = false;
    for (std::shared_ptr<DrainableQueue> &queue : liveQueues()) {
        bool left = false;
        if (!queue->holdIfCovered(left)) {
            letGo(held);
            return nullptr;
        }
        leftJobs = leftJobs || left;
        held.push_back(std::move(queue));
    }
    std::unique_ptr<QuitHold> hold(new QuitHold);
    hold->m_leftJobs = leftJobs;
    hold->m_letGo = [letGo, held = std::move(held)] { letGo(held); };
    return hold;
}

WriteChain::QuitHold::~QuitHold()
{
    if (m_letGo)
        m_letGo();
}

void WriteChain::reportProgress(std::int64_t bytesAhead)
{
    if (Worker *worker = Worker::runningWorker)
        worker->noteProgress(bytesAhead);
}

void WriteChain::deliver(std::uint64_t ticket, const WriteResult &result)
{
    --m_outstanding;
    Completion done;
    if (const auto found = m_completions.find(ticket); found != m_completions.end()) {
        done = std::move(found->second);
        m_completions.erase(found);
    }
    // The completion may queue more work, or end the chain's owner and with it the chain.
    QPointer<WriteChain> self(this);
    if (done)
        done(result);
    if (!self || m_outstanding != 0)
        return;
    std::vector<std::shared_ptr<IdleWaiter>> waiters = std::exchange(m_idleWaiters, {});
    emit idle();
    for (const std::shared_ptr<IdleWaiter> &waiter : waiters) {
        if (waiter->handle)
            std::exchange(waiter->handle, {}).resume();
    }
}

} // namespace velkor
