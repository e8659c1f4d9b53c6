#pragma once

// One-shot timers behind an interface, so that the start sequence's delay and time limits can run on a
// clock that tests advance by hand.

#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace velkor {

class OneShotTimers {
public:
    using Id = quint64;

    virtual ~OneShotTimers() = default;

    // Calls `fire` once, on the user-interface thread, after `delay` (zero or less: on a later turn).
    virtual Id schedule(std::chrono::microseconds delay, std::function<void()> fire) = 0;
    // Stops a timer that has not fired yet; an unknown or fired id is ignored.
    virtual void cancel(Id id) = 0;

    // Precise Qt timers of the event loop (millisecond resolution).
    static std::shared_ptr<OneShotTimers> system();
};

// Waits for `request` at most `limit` on `timers`: true when it finished without error within it. The request
// runs on after the limit; what it does then changes nothing.
QCoro::Task<bool> finishedWithin(QCoro::Task<> request, std::chrono::microseconds limit,
                                 std::shared_ptr<OneShotTimers> timers);

} // namespace velkor
