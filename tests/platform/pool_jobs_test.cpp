#include "platform/pool_jobs.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace velkor {
namespace {

TEST(PoolJobs, everyJobRunsOnceAndAllHaveRunWhenTheCallReturns)
{
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(40);
        std::atomic<int> onCaller{0};
        const QThread *caller = QThread::currentThread();
        runPoolJobs(int(runs.size()), threads, [&](int job) {
            // Slow enough that helpers take some of the jobs.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            onCaller += QThread::currentThread() == caller;
            ++runs[std::size_t(job)];
        });
        for (const std::atomic<int> &count : runs)
            EXPECT_EQ(count.load(), 1);
        if (threads == 1)
            EXPECT_EQ(onCaller.load(), int(runs.size()));
    }
    runPoolJobs(0, 4, [](int) { ADD_FAILURE() << "no job to run"; });
}

TEST(PoolJobs, aJobAwaitedInOrderHasRunAndEveryJobRunsOnceBeforeTheJobsGo)
{
    std::vector<std::atomic<int>> runs(30);
    {
        PoolJobsInOrder jobs(int(runs.size()), 4, [&](int job) {
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (job % 4)));
            ++runs[std::size_t(job)];
        });
        // The caller uses every third result only, as a crowd with some walkers drawn straight from the sheet.
        for (std::size_t job = 0; job < runs.size(); job += 3) {
            jobs.await(int(job));
            EXPECT_EQ(runs[job].load(), 1) << job;
        }
    }
    for (const std::atomic<int> &count : runs)
        EXPECT_EQ(count.load(), 1);
}

TEST(PoolJobs, jobsRunOffTheCallerRunOnPoolThreadsAloneOrAllOnAPoolThreadThatAsks)
{
    const QThread *caller = QThread::currentThread();
    std::vector<std::atomic<int>> runs(24);
    std::atomic<int> onCaller{0};
    std::atomic<int> offPool{0};
    runPoolJobsOffCaller(int(runs.size()), 3, [&](int job) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        onCaller += QThread::currentThread() == caller;
        offPool += !QThreadPool::globalInstance()->contains(QThread::currentThread());
        ++runs[std::size_t(job)];
    });
    for (const std::atomic<int> &count : runs)
        EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(onCaller.load(), 0);
    EXPECT_EQ(offPool.load(), 0);

    // A pool thread that asks runs every job itself: the pool's other threads may all be waiting already.
    std::atomic<int> elsewhere{0};
    std::atomic<int> ran{0};
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        const QThread *asking = QThread::currentThread();
        runPoolJobsOffCaller(10, 4, [&](int) {
            elsewhere += QThread::currentThread() != asking;
            ++ran;
        });
        done.release();
    });
    done.acquire();
    EXPECT_EQ(ran.load(), 10);
    EXPECT_EQ(elsewhere.load(), 0);
    runPoolJobsOffCaller(0, 4, [](int) { ADD_FAILURE() << "no job to run"; });
}

// A caller that runs out of jobs waits for the helpers' last ones: jobs ending at once, soon or long after it are all
// seen ended, with what they wrote, when the call returns.
TEST(PoolJobs, theCallerSeesEveryJobEndedWhetherHelpersEndAtOnceSoonOrLate)
{
    for (const int micros : {0, 40, 3000}) {
        SCOPED_TRACE(micros);
        const auto slowOnHelpers = [&, caller = QThread::currentThread()] {
            if (QThread::currentThread() != caller)
                std::this_thread::sleep_for(std::chrono::microseconds(micros));
        };
        std::vector<int> written(8, 0); // plain values: the wait orders them before the caller reads them
        runPoolJobs(int(written.size()), 4, [&](int job) {
            slowOnHelpers();
            written[std::size_t(job)] = job + 1;
        });
        for (std::size_t job = 0; job < written.size(); ++job)
            EXPECT_EQ(written[job], int(job) + 1);

        std::fill(written.begin(), written.end(), 0);
        runPoolJobsOffCaller(int(written.size()), 3, [&](int job) {
            slowOnHelpers();
            written[std::size_t(job)] = job + 1;
        });
        for (std::size_t job = 0; job < written.size(); ++job)
            EXPECT_EQ(written[job], int(job) + 1);
    }
}

// With every thread of the pool taken (the raster engine's own shares of a fill, another layer's stripes), no helper
// starts: the caller runs every job itself and does not wait for one that never comes, with as many or fewer jobs
// than threads asked for.
TEST(PoolJobs, withEveryPoolThreadTakenTheCallerRunsEveryJobItself)
{
    QThreadPool *const pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int thread = 0; thread < poolThreads; ++thread) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    started.acquire(poolThreads);

    const QThread *caller = QThread::currentThread();
    for (const int jobs : {1, 3, 12}) {
        SCOPED_TRACE(jobs);
        std::vector<int> runs(std::size_t(jobs), 0); // plain values: only the caller may write them
        int elsewhere = 0;
        const auto count = [&](int job) {
            elsewhere += QThread::currentThread() != caller;
            ++runs[std::size_t(job)];
        };
        runPoolJobs(jobs, 4, count);
        runPoolJobsOffCaller(jobs, 4, count);
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ(runs, std::vector<int>(std::size_t(jobs), 2));
    }
    release.release(poolThreads);
    pool->waitForDone();
}

// Rows of several rectangles shared as one job: every row of every rectangle is worked once, in the rectangles' own
// coordinates, whatever their sizes and however many threads share them.
TEST(PoolJobs, rowJobsWorkEveryRowOfEveryRectangleOnce)
{
    const struct {
        const char *name;
        std::vector<QRect> rects;
    } cases[] = {
        {"one tall", {QRect(3, 10, 7, 500)}},
        {"many of all sizes",
         {QRect(0, 0, 1920, 40), QRect(100, 50, 3, 3), QRect(), QRect(5, 60, 800, 300), QRect(9, 400, 1, 1)}},
        {"one row each", {QRect(0, 7, 4000, 1), QRect(0, 9, 4000, 1), QRect(10, 2, 2000, 1)}},
        {"more rectangles than bands", std::vector<QRect>(40, QRect(0, -20, 30, 25))},
    };
    for (const auto &testCase : cases) {
        for (const int threads : {1, 2, 4}) {
            SCOPED_TRACE(testCase.name + std::string(" on ") + std::to_string(threads));
            std::mutex mutex;
            std::vector<std::vector<int>> worked(testCase.rects.size());
            runRowJobs(testCase.rects, threads, [&](int rect, int top, int end) {
                std::this_thread::sleep_for(std::chrono::microseconds(50)); // long enough for helpers to join
                const std::lock_guard lock(mutex);
                for (int y = top; y < end; ++y)
                    worked[std::size_t(rect)].push_back(y);
            });
            for (std::size_t rect = 0; rect < testCase.rects.size(); ++rect) {
                std::vector<int> rows = worked[rect];
                std::sort(rows.begin(), rows.end());
                std::vector<int> expected;
                for (int y = testCase.rects[rect].top(); y <= testCase.rects[rect].bottom(); ++y)
                    expected.push_back(y);
                EXPECT_EQ(rows, expected) << "rectangle " << rect;
            }
        }
    }
}

TEST(PoolJobs, aSmallAreaOrAPoolThreadIsNotShared)
{
    EXPECT_EQ(poolThreadsFor(100 * 100), 1);
    if (QThread::idealThreadCount() >= 4)
        EXPECT_GE(poolThreadsFor(1920 * 1080), 2);
    EXPECT_LE(poolThreadsFor(1920 * 1080), 4);

    // On a pool thread the pool's other threads may all be waiting already: that thread draws alone.
    std::atomic<int> onPool{0};
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        onPool = poolThreadsFor(1920 * 1080);
        done.release();
    });
    done.acquire();
    EXPECT_EQ(onPool.load(), 1);
}

// With sharing switched off (the plain drawing the SharedRows tests hold shared ones against) every call runs its
// jobs on one thread: the caller's, or for jobs off the caller one pool thread's. Switched on again, they share.
TEST(PoolJobs, withSharingOffEveryCallRunsItsJobsOnOneThread)
{
    const auto threadsOf = [](const std::function<void(const std::function<void()> &)> &call) {
        std::mutex mutex;
        std::vector<Qt::HANDLE> threads;
        call([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // long enough for a helper to take some
            const std::lock_guard lock(mutex);
            if (std::find(threads.begin(), threads.end(), QThread::currentThreadId()) == threads.end())
                threads.push_back(QThread::currentThreadId());
        });
        return threads;
    };
    const auto unordered = [](const std::function<void()> &job) { runPoolJobs(16, 4, [&](int) { job(); }); };
    const auto offCaller = [](const std::function<void()> &job) {
        runPoolJobsOffCaller(16, 4, [&](int) { job(); });
    };
    const auto inOrder = [](const std::function<void()> &job) {
        PoolJobsInOrder jobs(16, 4, [&](int) { job(); });
        jobs.await(15);
    };
    const auto rows = [](const std::function<void()> &job) {
        const QRect rect(0, 0, 100, 640);
        runRowJobs(std::span(&rect, 1), 4, [&](int, int, int) { job(); });
    };

    setPoolJobsShared(false);
    EXPECT_EQ(poolThreadsFor(1920 * 1080), 1);
    const std::vector<Qt::HANDLE> alone = threadsOf(unordered);
    EXPECT_EQ(alone, std::vector<Qt::HANDLE>{QThread::currentThreadId()});
    const std::vector<Qt::HANDLE> offAlone = threadsOf(offCaller);
    ASSERT_EQ(offAlone.size(), 1u);
    EXPECT_NE(offAlone.front(), QThread::currentThreadId());
    EXPECT_EQ(threadsOf(inOrder), std::vector<Qt::HANDLE>{QThread::currentThreadId()});
    EXPECT_EQ(threadsOf(rows), std::vector<Qt::HANDLE>{QThread::currentThreadId()});
    setPoolJobsShared(true);

    if (QThread::idealThreadCount() >= 4) {
        EXPECT_GE(poolThreadsFor(1920 * 1080), 2);
        // A busy machine may start a helper late; over a few tries one takes some of the jobs.
        bool shared = false;
        for (int attempt = 0; attempt < 20 && !shared; ++attempt)
            shared = threadsOf(unordered).size() > 1;
        EXPECT_TRUE(shared);
    }
}

} // namespace
} // namespace velkor
