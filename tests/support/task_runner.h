#pragma once

// Running coroutine tasks from plain test code: to their end (a failure rethrown here, where QCoro::waitFor would
// wait forever for it), or on by themselves; and letting queued event-loop turns run without waiting on timers.
// Their wait limits stretch with the build's wait factor (support/wait_limits.h).

#include "platform/write_chain.h"
#include "support/task_result.h"
#include "support/wait_limits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velkor::test {

// Lets queued event-loop turns run (replies, resumed coroutines) without waiting on timers. File work queued on
// write chains runs on their workers: each turn first waits for it, so its completion is among the events. A
// chain a test holds on purpose is waited for once, briefly (a second, stretched by the wait factor). It stops
// early once a few turns in a row found nothing to do: tests that step a fake clock settle thousands of times,
// mostly with nothing queued.
inline void settle()
{
    constexpr int maxRounds = 30;
    constexpr int quietRoundsToStop = 3;
    bool workersFinish = true;
    int quietRounds = 0;
    for (int round = 0; round < maxRounds && quietRounds < quietRoundsToStop; ++round) {
        if (workersFinish)
            workersFinish = WriteChain::finishAll(waitLimit(std::chrono::milliseconds(1000)));
        // QCoreApplication::processEvents, which does not say whether it found anything.
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        const bool handled = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        quietRounds = handled ? 0 : quietRounds + 1;
    }
}

// Runs `task` to its end and gives its value; its failure is rethrown. Throws when it does not finish within
// `timeoutMs`, stretched by the wait factor.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000)
{
    // The watcher shares its state, so a task that finishes after a timeout writes into live storage.
    TaskResult<T> running(std::move(task));
    if (!waitFor([&running] { return running.isFinished(); }, timeoutMs))
        throw std::runtime_error("task did not finish");
    return running.take();
}

// Starts a task and lets it run on by itself; `done` turns true when it has finished (failures are dropped).
template <typename T>
std::shared_ptr<bool> start(QCoro::Task<T> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<T> task, std::shared_ptr<bool> done) -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
        }
        *done = true;
    }(std::move(task), done);
    return done;
}

} // namespace velkor::test
