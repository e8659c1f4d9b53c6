#pragma once

// The three timers of a stage run: the periodic refresh of the live run, the end of the par time and the end of a
// series break. They run on one-shot timers so that tests move their clock by hand; the refresh re-arms itself
// before each call, so a callback that cancels it stays cancelled.

#include "training/one_shot_timers.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class HomeRunTimers {
public:
    explicit HomeRunTimers(std::shared_ptr<OneShotTimers> timers);
    ~HomeRunTimers();
    HomeRunTimers(const HomeRunTimers &) = delete;
    HomeRunTimers &operator=(const HomeRunTimers &) = delete;

    const std::shared_ptr<OneShotTimers> &timers() const { return m_timers; }

    // Replaces the refresh by one that calls `tick` every `interval`.
    void startTick(std::chrono::milliseconds interval, std::function<void()> tick);
    void startPar(std::chrono::milliseconds length, std::function<void()> over);
    void startRepeat(std::chrono::milliseconds length, std::function<void()> over);
    void cancelTick();
    void cancelPar();
    void cancelRepeat();
    void cancelAll();

    bool tickRunning() const { return m_tick.has_value(); }
    bool parRunning() const { return m_par.has_value(); }
    bool repeatRunning() const { return m_repeat.has_value(); }

private:
    void armTick();
    using Slot = std::optional<OneShotTimers::Id> HomeRunTimers::*;
    void start(Slot slot, std::chrono::milliseconds length, std::function<void()> over);
    void cancel(std::optional<OneShotTimers::Id> &slot);

    std::shared_ptr<OneShotTimers> m_timers;
    std::chrono::milliseconds m_tickInterval{0};
    std::function<void()> m_tickCall;
    std::optional<OneShotTimers::Id> m_tick;
    std::optional<OneShotTimers::Id> m_par;
    std::optional<OneShotTimers::Id> m_repeat;
    // Shared with the scheduled calls: a call that fires after the timers are gone does nothing.
    std::shared_ptr<HomeRunTimers *> m_self;
};

} // namespace velkor
