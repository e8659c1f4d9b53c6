#include "platform/write_chain.h"

#include "platform/json_io.h"

#include <QPointer>

#include <QCoroSignal>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

namespace {

WriteChain::AsyncJob asAsync(WriteChain::Job job)
{
    return [job = std::move(job)]() -> QCoro::Task<WriteResult> { co_return job(); };
}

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
QCoro::Task<WriteResult> runGuarded(const WriteChain::AsyncJob &job)
{
    std::exception_ptr exception;
    try {
        co_return co_await job();
    } catch (...) {
        exception = std::current_exception();
    }
    co_return failureOf(exception);
}

QCoro::Task<> runDetached(WriteChain::AsyncJob job)
{
    co_await runGuarded(job);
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

WriteChain::WriteChain(QObject *parent)
    : QObject(parent)
{
}

WriteChain::~WriteChain()
{
    // Queued writes still reach the disk; whoever waited for them is being torn down, so nobody is told.
    std::deque<Entry> queue = std::exchange(m_queue, {});
    for (Entry &entry : queue)
        runDetached(std::move(entry.job));
}

void WriteChain::enqueue(Job job, Completion done)
{
    push(Entry{asAsync(std::move(job)), std::move(done)});
}

void WriteChain::enqueueAsync(AsyncJob job, Completion done)
{
    push(Entry{std::move(job), std::move(done)});
}

QCoro::Task<WriteResult> WriteChain::run(Job job)
{
    return runAsync(asAsync(std::move(job)));
}

QCoro::Task<WriteResult> WriteChain::runAsync(AsyncJob job)
{
    auto outcome = std::make_shared<PendingOutcome>();
    enqueueAsync(std::move(job), [outcome](const WriteResult &result) { outcome->deliver(result); });
    // A named awaiter: GCC 12 destroys a braced temporary twice inside a co_await expression.
    OutcomeAwaiter awaiter{outcome};
    co_return co_await awaiter;
}

bool WriteChain::isIdle() const
{
    return !m_running && m_queue.empty();
}

QCoro::Task<> WriteChain::untilIdle()
{
    if (isIdle())
        co_return;
    co_await qCoro(this, &WriteChain::idle);
}

void WriteChain::push(Entry entry)
{
    m_queue.push_back(std::move(entry));
    schedule();
}

// Jobs start on a later turn so that the caller finishes its own state change before the write begins. While a
// job runs, its end starts the next one.
void WriteChain::schedule()
{
    if (m_running || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &WriteChain::pump, Qt::QueuedConnection);
}

void WriteChain::pump()
{
    m_scheduled = false;
    QPointer<WriteChain> self(this);
    m_pumping = true;
    while (!m_running && !m_queue.empty()) {
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        // Returns at the job's first suspension; a job that never suspends has finished by then.
        execute(std::move(entry));
        if (!self)
            return;
    }
    m_pumping = false;
    if (isIdle())
        emit idle();
}

QCoro::Task<> WriteChain::execute(Entry entry)
{
    QPointer<WriteChain> self(this);
    const WriteResult result = co_await runGuarded(entry.job);
    if (self)
        self->finished(entry.done, result);
}

void WriteChain::finished(const Completion &done, const WriteResult &result)
{
    // The completion runs while the job still counts as running, so jobs it queues wait their turn.
    QPointer<WriteChain> self(this);
    if (done)
        done(result);
    if (!self)
        return;
    m_running = false;
    // Inside pump() the loop takes the next job; after a job that suspended, a new turn does.
    if (!m_pumping)
        schedule();
}

} // namespace velkor
