#include "platform/write_chain.h"

#include "platform/json_io.h"
#include "support/child_process.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace velkor;
using namespace std::chrono_literals;

namespace {

void waitUntilIdle(WriteChain &chain)
{
    ASSERT_TRUE(test::waitFor([&] { return chain.isIdle(); }, 10000));
}

// A job that holds the worker until the test lets it go, so that later jobs queue up behind it.
struct Gate {
    std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);

    WriteChain::Job job(WriteChain::Job then = {}) const
    {
        return [entered = entered, released = released, then = std::move(then)] {
            *entered = true;
            while (!*released)
                std::this_thread::sleep_for(1ms);
            return then ? then() : WriteResult::success();
        };
    }
    void waitUntilEntered() const { ASSERT_TRUE(test::waitFor([this] { return entered->load(); }, 10000)); }
    void release() const { *released = true; }
};

WriteChain::Job writeVersion(const QString &path, int version)
{
    return [path, bytes = QByteArray::number(version)] { return writeFileAtomically(path, bytes); };
}

} // namespace

TEST(WriteChain, runsJobsInOrderOnOneWorkerAndCompletesThemOnTheOwnersThread)
{
    WriteChain chain;
    std::mutex mutex;
    std::vector<std::thread::id> jobThreads;
    QStringList ran;
    QStringList completed;
    std::vector<QThread *> completionThreads;
    for (const char *name : {"first", "second", "third", "fourth"}) {
        chain.enqueue(
            [&, name] {
                std::lock_guard lock(mutex);
                jobThreads.push_back(std::this_thread::get_id());
                ran << name;
                return WriteResult::success();
            },
            [&, name](const WriteResult &result) {
                EXPECT_TRUE(result.ok);
                completed << name;
                completionThreads.push_back(QThread::currentThread());
            });
    }
    EXPECT_EQ(chain.pendingCount(), 4);
    EXPECT_TRUE(completed.isEmpty()) << "completions wait for the owner's event loop";
    waitUntilIdle(chain);

    EXPECT_EQ(ran, (QStringList{"first", "second", "third", "fourth"}));
    EXPECT_EQ(completed, ran);
    ASSERT_EQ(jobThreads.size(), 4u);
    for (const std::thread::id &id : jobThreads) {
        EXPECT_NE(id, std::this_thread::get_id()) << "a job ran on the owner's thread";
        EXPECT_EQ(id, jobThreads.front()) << "one worker per chain";
    }
    for (QThread *thread : completionThreads)
        EXPECT_EQ(thread, chain.thread());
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
    chain.enqueue([&]() -> WriteResult { ran << "other"; throw 42; }, record);
    chain.enqueue([&] { ran << "ok"; return WriteResult::success(); }, record);
    waitUntilIdle(chain);

    EXPECT_EQ(ran, (QStringList{"error", "format", "throw", "other", "ok"}));
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].error, "disk full");
    EXPECT_EQ(outcomes[1].error, QStringLiteral("Zły zapis sesji"));
    EXPECT_EQ(outcomes[2].error, "rename failed");
    EXPECT_FALSE(outcomes[3].ok);
    EXPECT_TRUE(outcomes[4].ok);
}

TEST(WriteChain, runGivesTheJobsOutcomeToACoroutineOnTheOwnersThread)
{
    WriteChain chain;
    auto flow = [&]() -> QCoro::Task<QStringList> {
        QStringList seen;
        const WriteResult failed = co_await chain.run([] { return WriteResult::failure("no space"); });
        seen << (failed.ok ? "ok" : failed.error);
        seen << (QThread::currentThread() == chain.thread() ? "owner" : "elsewhere");
        const WriteResult later = co_await chain.run([] { return WriteResult::success(); });
        seen << (later.ok ? "ok" : later.error);
        co_return seen;
    };
    EXPECT_EQ(QCoro::waitFor(flow()), (QStringList{"no space", "owner", "ok"}));
}

TEST(WriteChain, untilIdleWaitsForEveryQueuedJobAndIdleIsSignalledOnce)
{
    WriteChain chain;
    QSignalSpy idleSpy(&chain, &WriteChain::idle);
    Gate gate;
    std::atomic<int> done = 0;
    chain.enqueue(gate.job([&] { ++done; return WriteResult::success(); }));
    chain.enqueue([&] { ++done; return WriteResult::success(); });

    bool idleSeen = false;
    auto waitForIdle = [&]() -> QCoro::Task<> {
        co_await chain.untilIdle();
        idleSeen = true;
    };
    QCoro::Task<> waiting = waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(idleSeen);
    gate.release();
    ASSERT_TRUE(test::waitFor([&] { return idleSeen; }, 10000));
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(chain.isIdle());
    EXPECT_EQ(idleSpy.count(), 1);

    QCoro::waitFor(chain.untilIdle()); // already idle: returns at once
}

TEST(WriteChain, aWaiterOfAChainDestroyedFirstIsNeverResumed)
{
    auto chain = std::make_unique<WriteChain>();
    Gate gate;
    chain->enqueue(gate.job());
    bool resumed = false;
    auto waitForIdle = [&]() -> QCoro::Task<> {
        co_await chain->untilIdle();
        resumed = true;
    };
    QCoro::Task<> waiting = waitForIdle();
    gate.release();
    chain.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}

TEST(WriteChain, aJobQueuedFromACompletionRunsAfterTheJobsQueuedBeforeIt)
{
    WriteChain chain;
    std::mutex mutex;
    QStringList ran;
    auto job = [&](const char *name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            ran << name;
            return WriteResult::success();
        };
    };
    chain.enqueue(job("first"), [&](const WriteResult &) { chain.enqueue(job("retry")); });
    chain.enqueue(job("second"));
    waitUntilIdle(chain);
    EXPECT_EQ(ran, (QStringList{"first", "second", "retry"}));
}

TEST(WriteChain, aChainDestroyedMidJobLandsTheNewestVersionLastAndCallsNoCompletion)
{
    const QString path = test::testHome() + QStringLiteral("/store.json");
    int told = 0;
    {
        WriteChain chain;
        Gate gate;
        chain.enqueue(gate.job(writeVersion(path, 1)), [&](const WriteResult &) { ++told; });
        for (int version = 2; version <= 5; ++version)
            chain.enqueue(writeVersion(path, version), [&](const WriteResult &) { ++told; });
        gate.waitUntilEntered();
        gate.release(); // version 1 is still being written while the chain goes
    }
    EXPECT_EQ(test::readBytes(path), "5");

    // A store made anew over the same file writes after everything the old one queued.
    WriteChain next;
    next.enqueue(writeVersion(path, 6));
    waitUntilIdle(next);
    EXPECT_EQ(test::readBytes(path), "6");
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

TEST(WriteChain, finishAllWaitsForTheWritesOfChainsThatAreNeverDestroyed)
{
    const QString path = test::testHome() + QStringLiteral("/settings.json");
    auto *processLived = new WriteChain; // deliberately leaked, like the stores that live as long as the process
    Gate gate;
    processLived->enqueue(gate.job(writeVersion(path, 1)));
    processLived->enqueue(writeVersion(path, 2));
    gate.waitUntilEntered();
    EXPECT_FALSE(WriteChain::finishAll(20ms)) << "the held write is still running at the limit";

    gate.release();
    EXPECT_TRUE(WriteChain::finishAll());
    EXPECT_EQ(test::readBytes(path), "2");
}

// The quit gives each running write the limit of its own: writes queued behind one another, together longer than
// the limit, all land, as a long history's save does at a quit that comes while it is being written.
TEST(WriteChain, finishAllWaitsForEachRunningWriteUpToTheLimitOfItsOwn)
{
    // Both times stretch with the wait factor, so that on a busy machine each write still takes well under the
    // limit and the four together still take longer than it.
    const std::chrono::milliseconds write = test::waitLimit(100ms);
    const QString path = test::testHome() + QStringLiteral("/history.json");
    auto *processLived = new WriteChain; // deliberately leaked, like the stores that live as long as the process
    for (int version = 1; version <= 4; ++version) {
        processLived->enqueue([path, version, write] {
            std::this_thread::sleep_for(write);
            return writeFileAtomically(path, QByteArray::number(version));
        });
    }
    EXPECT_TRUE(WriteChain::finishAll(test::waitLimit(250ms))) << "no write ran for the limit";
    EXPECT_EQ(test::readBytes(path), "4");
}

// A long write on a slow disk is no stuck one: the quit waits for a job as long as it reports progress, and for
// the time of the bytes it said were ahead (a write or an fsync reports nothing while it runs), and gives up on
// one that stops moving.
TEST(WriteChain, finishAllWaitsForAJobWhileItMakesProgressAndGivesUpWhenItStops)
{
    const std::chrono::milliseconds limit = test::waitLimit(100ms);
    const QString path = test::testHome() + QStringLiteral("/slow-stick.json");
    auto *processLived = new WriteChain; // deliberately leaked, like the stores that live as long as the process
    // Runs for twelve quarters of the limit, reporting after each.
    processLived->enqueue([limit] {
        for (int quarter = 0; quarter < 12; ++quarter) {
            std::this_thread::sleep_for(limit / 4);
            WriteChain::reportProgress();
        }
        return WriteResult::success();
    });
    // Says half a second of bytes are ahead at the slowest disk, then is quiet for three limits.
    processLived->enqueue([limit] {
        WriteChain::reportProgress(WriteChain::slowestDiskBytesPerSecond / 2 + 1);
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(3 * limit, 400ms));
        return WriteResult::success();
    });
    processLived->enqueue(writeVersion(path, 1));
    EXPECT_TRUE(WriteChain::finishAll(limit)) << "a job that moves is never given up on";
    EXPECT_EQ(test::readBytes(path), "1");

    // A job that reported little and then stops moving is given up on at the limit.
    Gate gate;
    processLived->enqueue([held = gate.job(writeVersion(path, 2))] {
        WriteChain::reportProgress(1024);
        return held();
    });
    gate.waitUntilEntered();
    EXPECT_FALSE(WriteChain::finishAll(20ms));
    gate.release();
    EXPECT_TRUE(WriteChain::finishAll());
    EXPECT_EQ(test::readBytes(path), "2");
}

// The quit may leave a job whose cover holds: its wait with Covered::left ends while such a job runs, a plain wait
// still waits for it, and the hold is refused while any job queued or running is not covered, also one whose cover
// stopped holding. Held, a chain starts no further job until the hold ends.
TEST(WriteChain, theQuitLeavesOnlyCoveredJobsAndItsHoldStartsNoFurtherJob)
{
    const QString path = test::testHome() + QStringLiteral("/history.json");
    auto *history = new WriteChain; // deliberately leaked, like the stores that live as long as the process
    auto covered = std::make_shared<std::atomic<bool>>(true);
    const WriteChain::QuitCover cover = [covered] { return covered->load(); };
    Gate slowDisk;
    history->enqueue(slowDisk.job(writeVersion(path, 1)), {}, cover);
    history->enqueue(writeVersion(path, 2), {}, cover);
    slowDisk.waitUntilEntered();

    // Writes of other chains still landing are waited for: the limits are only for them.
    EXPECT_TRUE(WriteChain::finishAllWithin(test::waitLimit(5000ms), WriteChain::Covered::left));
    EXPECT_TRUE(WriteChain::finishAll(test::waitLimit(5000ms), WriteChain::Covered::left));
    EXPECT_FALSE(WriteChain::finishAllWithin(20ms)) << "a plain wait waits for covered jobs too";

    *covered = false; // the journal's write failed after all
    EXPECT_FALSE(WriteChain::finishAllWithin(20ms, WriteChain::Covered::left));
    EXPECT_EQ(WriteChain::holdForQuit(), nullptr);
    *covered = true;

    auto *settings = new WriteChain; // deliberately leaked
    Gate smallWrite;
    settings->enqueue(smallWrite.job());
    smallWrite.waitUntilEntered();
    EXPECT_EQ(WriteChain::holdForQuit(), nullptr) << "a job not covered still runs";
    smallWrite.release();
    ASSERT_TRUE(WriteChain::finishAllWithin(test::waitLimit(5000ms), WriteChain::Covered::left));

    std::unique_ptr<WriteChain::QuitHold> hold = WriteChain::holdForQuit();
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(hold->leftJobs());
    slowDisk.release();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(test::readBytes(path), "1") << "the held chain started no further write";
    hold.reset();
    ASSERT_TRUE(WriteChain::finishAll());
    EXPECT_EQ(test::readBytes(path), "2");
}

// ---- the program's way out ---------------------------------------------------------------------------------------

// The child: queues many versions on a process-lived chain, then leaves the way the program does, by
// WriteChain::finishAll and exit() without returning to the event loop. Exit code 0 when finishAll reported
// every write done.
TEST(WriteChainChild, queueVersionsAndExit)
{
    if (test::childRole() != QLatin1String("quit"))
        GTEST_SKIP() << "runs as the child of quitWithWritesQueued";
    static auto *chain = new WriteChain;
    const QString path = test::childArgument();
    for (int version = 1; version <= 40; ++version)
        chain->enqueue(writeVersion(path, version));
    std::exit(WriteChain::finishAll() ? 0 : 3);
}

TEST(WriteChain, quitWithWritesQueuedOnAProcessLivedStoreLeavesTheLastVersion)
{
    const QString path = test::testHome() + QStringLiteral("/quit/settings.json");
    const std::unique_ptr<QProcess> child =
        test::startChild(QStringLiteral("WriteChainChild.queueVersionsAndExit"), QStringLiteral("quit"), path);
    ASSERT_TRUE(child->waitForFinished(test::waitLimit(30000)));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0);
    EXPECT_EQ(test::readBytes(path), "40");
    EXPECT_EQ(QDir(test::testHome() + QStringLiteral("/quit")).entryList(QDir::Files), QStringList{"settings.json"});
}
