#pragma once

// One-shot timers whose clock only moves when a test advances it, for the start-signal delay of the start
// sequences that the timer dialogs and the scene screens run.

#include "support/task_runner.h"
#include "training/one_shot_timers.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velkor::test {

class FakeOneShotTimers final : public OneShotTimers {
public:
    Id schedule(std::chrono::microseconds delay, std::function<void()> fire) override
    {
        const Id id = ++m_lastId;
        m_pending.emplace(id, Pending{m_now + std::max(delay, std::chrono::microseconds(0)), delay, std::move(fire)});
        return id;
    }
    void cancel(Id id) override { m_pending.erase(id); }

    // Moves the clock on by `step`, firing every timer that falls due in order, and lets their work run.
    void advance(std::chrono::microseconds step)
    {
        const auto until = m_now + step;
        for (;;) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->second.due <= until && (next == m_pending.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_pending.end())
                break;
            m_now = next->second.due;
            auto fire = std::move(next->second.fire);
            m_pending.erase(next);
            fire();
            settle();
        }
        m_now = until;
        settle();
    }

    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // The requested delays of the pending timers, oldest first.
    std::vector<std::chrono::microseconds> pendingDelays() const
    {
        std::vector<std::chrono::microseconds> delays;
        for (const auto &[id, pending] : m_pending)
            delays.push_back(pending.requested);
        return delays;
    }

private:
    struct Pending {
        std::chrono::microseconds due;
        std::chrono::microseconds requested;
        std::function<void()> fire;
    };
    Id m_lastId = 0;
    std::chrono::microseconds m_now{0};
    std::map<Id, Pending> m_pending;
};

} // namespace velkor::test
