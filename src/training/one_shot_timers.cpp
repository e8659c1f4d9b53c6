/*
 * Runs callbacks once after a delay on Qt's event loop, and limits how long a request is waited
 * for. finishedWithin() starts the request through feedRequest() and schedules the limit; both
 * report to one LimitedRequest, which wakes the waiting coroutine. That state is shared because
 * the later of the two may report after finishedWithin() has ended. Nothing is locked, so all of
 * it belongs on the application object's thread.
 */
#include "training/one_shot_timers.h"

#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <optional>

namespace velkor {

namespace {

class QtOneShotTimers final : public OneShotTimers {
public:
    Id schedule(std::chrono::microseconds delay, std::function<void()> fire) override
    {
        const Id id = ++m_lastId;
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Rounded to the nearest millisecond, the resolution of Qt's timers.
        const auto milliseconds = std::chrono::round<std::chrono::milliseconds>(delay);
        // A negative delay becomes 0, which fires from the event loop, not inside schedule().
        timer->setInterval(std::max(milliseconds, std::chrono::milliseconds(0)));
        // The entry goes before fire() runs, so the callback can schedule or cancel without
        // meeting its own id. deleteLater() is needed because deleting the timer here would
        // destroy the lambda being run.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fire = std::move(fire)] {
            m_timers.remove(id);
            timer->deleteLater();
            fire();
        });
        m_timers.insert(id, timer);
        timer->start();
        return id;
    }

    void cancel(Id id) override
    {
        // take() gives null for an unknown, fired or already cancelled id, and cancelling then
        // does nothing.
        if (QPointer<QTimer> timer = m_timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    Id m_lastId = 0;
    QHash<Id, QPointer<QTimer>> m_timers;
};

// One request racing its time limit; the first to finish decides, and a reply that comes after the limit
// changes nothing.
struct LimitedRequest {
    bool settled = false;
    bool succeeded = false;
    // Empty until finishedWithin() suspends. A result that comes earlier just sets the flags, and
    // await_ready() then skips the suspension.
    std::coroutine_handle<> waiter;

    void settle(bool success)
    {
        if (settled)
            return;
        settled = true;
        succeeded = success;
        if (auto handle = std::exchange(waiter, {})) {
            // Resumed from the event loop, never from inside the timer or the reply.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                      Qt::QueuedConnection);
        }
    }
};

struct LimitedRequestAwaiter {
    std::shared_ptr<LimitedRequest> state;
    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    bool await_resume() const noexcept { return state->succeeded; }
};

QCoro::Task<> feedRequest(QCoro::Task<> request, std::shared_ptr<LimitedRequest> state)
{
    bool success = true;
    try {
        co_await request;
    } catch (...) {
        // The reason for the failure is dropped: the caller of finishedWithin() gets the same
        // false as for a timeout.
        success = false;
    }
    state->settle(success);
}

} // namespace

std::shared_ptr<OneShotTimers> OneShotTimers::system()
{
    static const std::shared_ptr<OneShotTimers> timers = std::make_shared<QtOneShotTimers>();
    return timers;
}

QCoro::Task<bool> finishedWithin(QCoro::Task<> request, std::chrono::microseconds limit,
                                 std::shared_ptr<OneShotTimers> timers)
{
    auto state = std::make_shared<LimitedRequest>();
    runDetached(feedRequest(std::move(request), state), QStringLiteral("limited request"));
    std::optional<OneShotTimers::Id> timer;
    // The request may already have finished inside runDetached(), and then no limit is needed.
    if (!state->settled)
        timer = timers->schedule(limit, [state] { state->settle(false); });
    // Named, not a temporary: awaiting temporaries that own resources has miscompiled in GCC 12.
    LimitedRequestAwaiter awaiter{state};
    const bool success = co_await awaiter;
    // After an early reply this removes the pending timer. After a timeout the request itself is
    // not stopped; it runs on and its result is ignored.
    if (timer)
        timers->cancel(*timer);
    co_return success;
}

} // namespace velkor
