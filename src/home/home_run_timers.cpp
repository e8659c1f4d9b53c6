/*
 * Keeps one optional id per timer and schedules each on the shared one-shot timers. Starting a
 * timer cancels its predecessor, and a firing call empties its slot before running the callback,
 * so the slot tells whether a timer is pending. Scheduled calls reach the object through a weak
 * handle, which the destructor also nulls.
 */
#include "home/home_run_timers.h"

#include <utility>

namespace velkor {

HomeRunTimers::HomeRunTimers(std::shared_ptr<OneShotTimers> timers)
    : m_timers(timers ? std::move(timers) : OneShotTimers::system()), m_self(std::make_shared<HomeRunTimers *>(this))
{
}

HomeRunTimers::~HomeRunTimers()
{
    cancelAll();
    *m_self = nullptr;
}

void HomeRunTimers::startTick(std::chrono::milliseconds interval, std::function<void()> tick)
{
    cancelTick();
    m_tickInterval = interval;
    m_tickCall = std::move(tick);
    armTick();
}

void HomeRunTimers::armTick()
{
    std::weak_ptr<HomeRunTimers *> self = m_self;
    m_tick = m_timers->schedule(m_tickInterval, [self] {
        const std::shared_ptr<HomeRunTimers *> alive = self.lock();
        if (!alive || !*alive)
            return;
        HomeRunTimers &timers = **alive;
        timers.m_tick.reset();
        // Re-armed first: the call may cancel the refresh, and then nothing fires again.
        timers.armTick();
        // Runs a copy, because the callback may cancel or restart the refresh and so replace
        // m_tickCall while it is running.
        const std::function<void()> call = timers.m_tickCall;
        call();
    });
}

void HomeRunTimers::startPar(std::chrono::milliseconds length, std::function<void()> over)
{
    start(&HomeRunTimers::m_par, length, std::move(over));
}

void HomeRunTimers::startRepeat(std::chrono::milliseconds length, std::function<void()> over)
{
    start(&HomeRunTimers::m_repeat, length, std::move(over));
}

void HomeRunTimers::start(Slot slot, std::chrono::milliseconds length, std::function<void()> over)
{
    cancel(this->*slot);
    std::weak_ptr<HomeRunTimers *> self = m_self;
    this->*slot = m_timers->schedule(length, [self, slot, over = std::move(over)] {
        const std::shared_ptr<HomeRunTimers *> alive = self.lock();
        if (!alive || !*alive)
            return;
        ((**alive).*slot).reset();
        // Runs last, with the slot already empty, so the callback can start the same timer again
        // without its new id being wiped.
        over();
    });
}

void HomeRunTimers::cancelTick()
{
    cancel(m_tick);
    m_tickCall = {};
}

void HomeRunTimers::cancelPar()
{
    cancel(m_par);
}

void HomeRunTimers::cancelRepeat()
{
    cancel(m_repeat);
}

void HomeRunTimers::cancelAll()
{
    cancelTick();
    cancelPar();
    cancelRepeat();
}

void HomeRunTimers::cancel(std::optional<OneShotTimers::Id> &slot)
{
    // An empty slot is fine, so cancelling twice does no harm.
    if (slot)
        m_timers->cancel(*slot);
    slot.reset();
}

} // namespace velkor
