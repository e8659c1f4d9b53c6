/*
 * Brings suspended coroutines back through the Qt event loop and tells a flow whether it may still
 * act after a wait. Sleeps and settled waits both end in resumeLater, which normally posts to the
 * application object, so the coroutine goes on in that object's thread. Generation owns a shared
 * counter that its tickets watch weakly.
 */
#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QTimer>

namespace velkor {

Q_LOGGING_CATEGORY(lcAsyncFlow, "velkor.async")

namespace detail {

void resumeLater(std::coroutine_handle<> handle, std::chrono::milliseconds delay)
{
    QObject *context = QCoreApplication::instance();
    if (!context) {
        // Without an application there is no event loop to come back from.
        handle.resume();
        return;
    }
    if (delay.count() <= 0) {
        QMetaObject::invokeMethod(context, [handle] { handle.resume(); }, Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(delay, Qt::PreciseTimer, context, [handle] { handle.resume(); });
}

void logDetachedFailure(const QString &what, const QString &reason)
{
    qCWarning(lcAsyncFlow).noquote() << (what.isEmpty() ? QStringLiteral("detached task") : what)
                                     << "failed:" << reason;
}

void startRaceTimer(std::chrono::milliseconds limit, std::function<void()> onTimeout)
{
    QObject *context = QCoreApplication::instance();
    // Without an event loop there is no limit: the race waits for the task alone.
    if (!context)
        return;
    QTimer::singleShot(std::max(limit, std::chrono::milliseconds(0)), Qt::PreciseTimer, context,
                       std::move(onTimeout));
}

} // namespace detail

namespace {

struct Delay {
    std::chrono::milliseconds delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { detail::resumeLater(handle, delay); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> sleepFor(std::chrono::milliseconds delay)
{
    const Delay wait{delay};
    co_await wait;
}

Generation::Generation() : m_counter(std::make_shared<quint64>(0)) {}

quint64 Generation::next()
{
    // Two starts give 1 and 2; the counter is then 2, so ticket 1 is stale.
    return ++*m_counter;
}

FlowTicket Generation::start(QObject *owner)
{
    const quint64 number = next();
    return FlowTicket(m_counter, number, owner);
}

// A destroyed owner leaves m_owner null, just as no owner does; m_hasOwner keeps the two apart.
FlowTicket::FlowTicket(std::weak_ptr<const quint64> counter, quint64 number, QObject *owner)
    : m_counter(std::move(counter)), m_number(number), m_owner(owner), m_hasOwner(owner != nullptr)
{
}

bool FlowTicket::isCurrent() const
{
    if (m_hasOwner && !m_owner)
        return false;
    const auto counter = m_counter.lock();
    return counter && *counter == m_number;
}

QCoro::Task<bool> withTimeout(QCoro::Task<> task, std::chrono::milliseconds limit)
{
    // A finished void task stores true, so an empty optional means the limit came first; a task's
    // exception is rethrown here.
    const auto finished = co_await detail::raceTimer(std::move(task), limit);
    co_return finished.has_value();
}

} // namespace velkor
