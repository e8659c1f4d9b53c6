// Long jobs run on a pool of their own: loads and the jobs handed to runOnJobPool never take a thread of the global
// pool, which a frame's painting shares out, so a frame still gets its helpers while every job thread is busy.

#include "platform/job_pool.h"
#include "platform/shared_load.h"

#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace velkor {
namespace {

struct WorkerSeen {
    bool onJobPool = false;
    bool onPaintingPool = false;
};

WorkerSeen workerHere()
{
    return {jobPool().contains(QThread::currentThread()),
            QThreadPool::globalInstance()->contains(QThread::currentThread())};
}

TEST(JobPool, loadsAndJobsRunOnTheJobPoolAndHandBackTheirValueOrFailure)
{
    SharedLoad<WorkerSeen> load([] { return workerHere(); });
    const WorkerSeen loaded = test::await(load.load());
    EXPECT_TRUE(loaded.onJobPool);
    EXPECT_FALSE(loaded.onPaintingPool);

    QFuture<WorkerSeen> job = runOnJobPool([] { return workerHere(); });
    job.waitForFinished();
    EXPECT_TRUE(job.result().onJobPool);
    EXPECT_FALSE(job.result().onPaintingPool);

    QFuture<void> failing = runOnJobPool([] { throw std::runtime_error("no such package"); });
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);
}

// Every job thread held by a long job (an import's package read), and as many loads again waiting: a job on the
// painting pool still starts at once, where before it queued behind the loads.
TEST(JobPool, everyJobThreadBusyLeavesThePaintingPoolFree)
{
    const int held = jobPool().maxThreadCount() + QThreadPool::globalInstance()->maxThreadCount();
    auto release = std::make_shared<QSemaphore>();
    auto started = std::make_shared<QSemaphore>();
    std::vector<std::unique_ptr<SharedLoad<int>>> loads;
    std::vector<QCoro::Task<int>> waiting;
    for (int k = 0; k < held; ++k) {
        loads.push_back(std::make_unique<SharedLoad<int>>([release, started] {
            started->release();
            release->acquire();
            return 1;
        }));
        waiting.push_back(loads.back()->load());
    }
    ASSERT_TRUE(started->tryAcquire(jobPool().maxThreadCount(), test::waitLimit(10000)));

    QSemaphore painted;
    QThreadPool::globalInstance()->start([&painted] { painted.release(); });
    EXPECT_TRUE(painted.tryAcquire(1, test::waitLimit(10000))) << "a painting job waited behind the loads";

    release->release(held);
    for (QCoro::Task<int> &load : waiting)
        EXPECT_EQ(test::await(std::move(load)), 1);
    jobPool().waitForDone();
}

} // namespace
} // namespace velkor
