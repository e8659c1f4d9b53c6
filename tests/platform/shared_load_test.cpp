#include "platform/shared_load.h"

#include "platform/job_pool.h"
#include "support/task_runner.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

TEST(SharedLoad, aSuccessIsKeptAndALaterFailureWouldNotClearIt)
{
    // Loadings: the first fails, the second succeeds with 2; nothing after is ever started.
    // The worker holds the first loading until both requests are made, so that both wait for it.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto gate = std::make_shared<QSemaphore>(0);
    SharedLoad<int> load([calls, gate] {
        gate->acquire();
        const int call = calls->fetch_add(1) + 1;
        if (call == 1)
            throw std::runtime_error("first fails");
        return call;
    });
    EXPECT_FALSE(load.value().has_value());

    auto waiting = load.load();
    auto alsoWaiting = load.load();
    EXPECT_TRUE(load.isLoading());
    gate->release(3);
    EXPECT_THROW(test::await(std::move(waiting)), std::runtime_error);
    EXPECT_THROW(test::await(std::move(alsoWaiting)), std::runtime_error);
    EXPECT_FALSE(load.value().has_value());

    EXPECT_EQ(test::await(load.load()), 2);
    EXPECT_EQ(test::await(load.load()), 2);
    EXPECT_EQ(load.value(), 2);
    EXPECT_EQ(calls->load(), 2);
}

// A loading is settled by its worker, not by a call waiting in the application's event queue: a queued call left
// behind at exit was dropped with the queue, and dropping an unsettled loading there hung the program.
TEST(SharedLoad, aLoadingIsSettledWithoutAnyTripThroughTheEventQueue)
{
    SharedLoad<int> load([] { return 7; });
    auto waiting = load.load();
    jobPool().waitForDone();
    EXPECT_FALSE(load.isLoading());
    EXPECT_EQ(test::await(std::move(waiting)), 7);
    EXPECT_EQ(load.value(), 7);
}

} // namespace
} // namespace velkor
