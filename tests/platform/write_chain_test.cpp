#include "platform/write_chain.h"

#include "platform/json_io.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace velkor;
using namespace std::chrono_literals;

namespace {

void waitUntilIdle(WriteChain &chain)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.isIdle(); }, 5000));
}

} // namespace

TEST(WriteChain, runsJobsInQueueOrderOnALaterTurn)
{
    WriteChain chain;
    QStringList log;
    for (const char *name : {"first", "second", "third"})
        chain.enqueue([&log, name] {
            log << name;
            return WriteResult::success();
        });
    EXPECT_TRUE(log.isEmpty()); // the caller finishes its own work before any write starts
    EXPECT_FALSE(chain.isIdle());
    EXPECT_EQ(chain.pendingCount(), 3);

    waitUntilIdle(chain);
    EXPECT_EQ(log, (QStringList{"first", "second", "third"}));
}

TEST(WriteChain, aFailedJobDoesNotStopTheNextOnes)
{
    WriteChain chain;
    QStringList ran;
    std::vector<WriteResult> outcomes;
    auto record = [&](const WriteResult &result) { outcomes.push_back(result); };

    chain.enqueue([&] { ran << "error"; return WriteResult::failure("disk full"); }, record);
    chain.enqueue([&]() -> WriteResult { ran << "format"; throw FormatError(QStringLiteral("Zły zapis sesji")); },
                  record);
    chain.enqueue([&]() -> WriteResult { ran << "throw"; throw std::runtime_error("rename failed"); }, record);
    chain.enqueue([&] { ran << "ok"; return WriteResult::success(); }, record);
    waitUntilIdle(chain);

    EXPECT_EQ(ran, (QStringList{"error", "format", "throw", "ok"}));
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].error, "disk full");
    EXPECT_EQ(outcomes[1].error, QStringLiteral("Zły zapis sesji"));
    EXPECT_EQ(outcomes[2].error, "rename failed");
    EXPECT_TRUE(outcomes[3].ok);
}

TEST(WriteChain, anAsynchronousJobFinishesBeforeTheNextBegins)
{
    WriteChain chain;
    QStringList log;
    auto slowJob = [&log](QString name, bool fail) {
        return [&log, name, fail]() -> QCoro::Task<WriteResult> {
            log << "start " + name;
            co_await QCoro::sleepFor(30ms);
            log << "end " + name;
            if (fail)
                throw std::runtime_error("late failure");
            co_return WriteResult::success();
        };
    };
    std::vector<WriteResult> outcomes;
    auto record = [&](const WriteResult &result) { outcomes.push_back(result); };
    chain.enqueueAsync(slowJob("a", true), record);
    chain.enqueue([&] { log << "sync b"; return WriteResult::success(); }, record);
    chain.enqueueAsync(slowJob("c", false), record);
    waitUntilIdle(chain);

    EXPECT_EQ(log, (QStringList{"start a", "end a", "sync b", "start c", "end c"}));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].error, "late failure");
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_TRUE(outcomes[2].ok);
}

TEST(WriteChain, runGivesTheJobsOutcomeToACoroutine)
{
    WriteChain chain;
    auto flow = [&]() -> QCoro::Task<QStringList> {
        QStringList seen;
        const WriteResult failed = co_await chain.run([] { return WriteResult::failure("no space"); });
        seen << (failed.ok ? "ok" : failed.error);
        const WriteResult later = co_await chain.runAsync([]() -> QCoro::Task<WriteResult> {
            co_await QCoro::sleepFor(5ms);
            co_return WriteResult::success();
        });
        seen << (later.ok ? "ok" : later.error);
        co_return seen;
    };
    EXPECT_EQ(QCoro::waitFor(flow()), (QStringList{"no space", "ok"}));
}

TEST(WriteChain, untilIdleWaitsForEveryQueuedJobAndIdleIsSignalledOnce)
{
    WriteChain chain;
    QSignalSpy idleSpy(&chain, &WriteChain::idle);
    int done = 0;
    chain.enqueueAsync([&]() -> QCoro::Task<WriteResult> {
        co_await QCoro::sleepFor(10ms);
        ++done;
        co_return WriteResult::success();
    });
    chain.enqueue([&] { ++done; return WriteResult::success(); });

    QCoro::waitFor(chain.untilIdle());
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(chain.isIdle());
    QTest::qWait(20);
    EXPECT_EQ(idleSpy.count(), 1);

    QCoro::waitFor(chain.untilIdle()); // already idle: returns at once
}

TEST(WriteChain, aJobQueuedFromACompletionWaitsItsTurn)
{
    WriteChain chain;
    QStringList log;
    chain.enqueue([&] { log << "first"; return WriteResult::success(); },
                  [&](const WriteResult &) {
                      chain.enqueue([&] { log << "retry"; return WriteResult::success(); });
                      log << "first done";
                  });
    chain.enqueue([&] { log << "second"; return WriteResult::success(); });
    waitUntilIdle(chain);
    EXPECT_EQ(log, (QStringList{"first", "first done", "second", "retry"}));
}

TEST(WriteChain, queuedJobsStillRunWhenTheChainIsDestroyed)
{
    auto chain = std::make_unique<WriteChain>();
    int written = 0;
    bool told = false;
    chain->enqueue([&] { ++written; return WriteResult::success(); }, [&](const WriteResult &) { told = true; });
    chain->enqueue([&] { ++written; return WriteResult::success(); });
    chain.reset();
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(told);
    QTest::qWait(10); // nothing left to run on a later turn
    EXPECT_EQ(written, 2);
}
