#pragma once

// Building blocks for asynchronous flows written as QCoro coroutines on the user-interface thread.
//
// A flow that a newer request can overtake takes a ticket when it starts and checks it after every wait:
//
//     QCoro::Task<> Panel::activate(QString key)
//     {
//         const FlowTicket ticket = m_generation.start(this);
//         auto values = co_await m_store.load(key);
//         if (!ticket.isCurrent())
//             co_return; // a newer activation started, or the panel is gone: change nothing
//         apply(values);
//     }
//
// QFutures are awaited directly (`co_await future`), QCoro's own helpers cover signals.
//
// GCC 12 pitfalls inside coroutines (checked on Debian 12's compiler):
// - an aggregate built in the same expression as a co_await (`co_await Awaiter{state}`,
//   `co_await f(Options{...})`) is destroyed twice: memory corruption without a warning. Build it in a
//   statement of its own, or give the type a constructor;
// - a braced list in such an expression (`co_await call("m", ChannelMap{{"k", v}})`) fails to compile
//   with "array used as initializer": build the value first, then await.
// - QCoro::waitFor never returns when the awaited task throws; catch inside the task (tests).
// And in any compiler: a lambda coroutine must not capture, since its captures live in the lambda object,
// which is usually gone while the coroutine waits; pass what it needs as parameters (they are copied
// into the coroutine frame).

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace velkor {

Q_DECLARE_LOGGING_CATEGORY(lcAsyncFlow)

namespace detail {
// Resumes `handle` from the event loop after `delay` (0: on the next turn); inline only when there is
// no application object, hence no event loop to come back from.
void resumeLater(std::coroutine_handle<> handle, std::chrono::milliseconds delay);
void logDetachedFailure(const QString &what, const QString &reason);
} // namespace detail

// Awaitable that resumes on the next turn of the event loop, after the events already queued.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { detail::resumeLater(handle, {}); }
    void await_resume() const noexcept {}
};

inline NextTurn nextTurn()
{
    return {};
}

// Suspends for `delay` on a precise single-shot timer; zero or less still gives up the current turn.
QCoro::Task<> sleepFor(std::chrono::milliseconds delay);

class FlowTicket;

// A counter of started work. next() takes a new number and makes every earlier one stale; a
// continuation whose number is no longer current must stop without changing anything.
class Generation {
public:
    Generation();
    Generation(const Generation &) = delete;
    Generation &operator=(const Generation &) = delete;

    quint64 next();
    quint64 current() const { return *m_counter; }
    bool isCurrent(quint64 number) const { return number == *m_counter; }

    // next(), wrapped with an optional owner: the ticket also turns stale when the owner is destroyed,
    // or when this generation itself is gone.
    FlowTicket start(QObject *owner = nullptr);

private:
    friend class FlowTicket;
    std::shared_ptr<quint64> m_counter;
};

// The number of one piece of work, checked after each wait.
class FlowTicket {
public:
    quint64 number() const { return m_number; }
    bool isCurrent() const;

private:
    friend class Generation;
    FlowTicket(std::weak_ptr<const quint64> counter, quint64 number, QObject *owner);

    std::weak_ptr<const quint64> m_counter;
    quint64 m_number;
    QPointer<QObject> m_owner;
    bool m_hasOwner;
};

namespace detail {

template <typename T>
QCoro::Task<> watchDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        logDetachedFailure(what, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        logDetachedFailure(what, QStringLiteral("unknown exception"));
    }
}

} // namespace detail

// Lets `task` run on without anyone awaiting it. A coroutine nobody awaits would keep its exception to
// itself; here a failure is logged under `what` instead of being lost.
template <typename T>
void runDetached(QCoro::Task<T> task, const QString &what = {})
{
    detail::watchDetached(std::move(task), what); // the watcher's frame frees itself when done
}

// A wait that ends once: the first settle() resumes the waiter on a later turn, later calls do nothing. Shared
// (std::shared_ptr) between the waiter and whoever may end it, so either side may go first: a signal, a timer or
// an object's destruction can each call settle() without knowing whether anyone still waits.
struct Settlement {
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        if (settled)
            return;
        settled = true;
        if (waiter)
            detail::resumeLater(std::exchange(waiter, {}), {});
    }
};

// co_await on a Settlement; name it (SettlementAwaiter awaiter{settlement}; co_await awaiter;), see above.
struct SettlementAwaiter {
    std::shared_ptr<Settlement> settlement;
    bool await_ready() const noexcept { return settlement->settled; }
    void await_suspend(std::coroutine_handle<> handle) { settlement->waiter = handle; }
    void await_resume() const noexcept {}
};

namespace detail {

// One task racing a timer; whichever comes first settles it, the other is ignored.
template <typename T>
struct Race : Settlement {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool timedOut = false;
};

template <typename T>
QCoro::Task<> feedRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            race->value = true;
        } else {
            race->value.emplace(co_await task);
        }
    } catch (...) {
        race->error = std::current_exception();
    }
    race->settle();
}

void startRaceTimer(std::chrono::milliseconds limit, std::function<void()> onTimeout);

template <typename T>
QCoro::Task<std::optional<typename Race<T>::Value>> raceTimer(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<Race<T>>();
    feedRace(std::move(task), race);
    if (!race->settled) {
        startRaceTimer(limit, [race] {
            if (!race->settled) {
                race->timedOut = true;
                race->settle();
            }
        });
    }
    SettlementAwaiter settled{race}; // named: see the note on aggregate temporaries at the top
    co_await settled;
    if (race->timedOut)
        co_return std::nullopt;
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

} // namespace detail

// Awaits `task` for at most `limit`: its value, or nothing when the limit came first. The task itself
// runs on; whatever it answers later is dropped. A failure before the limit is rethrown.
template <typename T>
    requires(!std::is_void_v<T>)
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    return detail::raceTimer(std::move(task), limit);
}

// The same for a task without a value: true when it finished within the limit.
QCoro::Task<bool> withTimeout(QCoro::Task<> task, std::chrono::milliseconds limit);

} // namespace velkor
