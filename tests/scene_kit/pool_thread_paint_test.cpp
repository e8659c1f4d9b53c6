#include "scene_kit/pool_thread_paint.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace velkor {
namespace {

bool onPoolThread()
{
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

// On the window thread the raster engine would hand its fills back to the pool: the paint never falls back to the
// caller, not even while every thread of the pool is taken: it waits for the first to come free instead.
TEST(PoolThreadPaint, runsOnAPoolThreadEvenWithEveryThreadTaken)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore release;
    std::latch started(threads);
    for (int k = 0; k < threads; ++k) {
        pool->start([&] {
            started.count_down();
            release.acquire();
        });
    }
    started.wait();
    // The taken threads come free from another thread while this one waits in the call.
    std::thread freeing([&] {
        QThread::msleep(50);
        release.release(threads);
    });
    const QThread *caller = QThread::currentThread();
    const QThread *painter = nullptr;
    bool pooled = false;
    paintOnPoolThread([&] {
        painter = QThread::currentThread();
        pooled = onPoolThread();
    });
    EXPECT_TRUE(pooled);
    EXPECT_NE(painter, caller);

    freeing.join();
    pool->waitForDone();
}

// On a pool thread already (a picture made by a pool job) the paint runs where it is, and waits for nothing.
TEST(PoolThreadPaint, aPoolThreadPaintsItself)
{
    std::atomic<bool> same = false;
    std::latch done(1);
    QThreadPool::globalInstance()->start([&] {
        const QThread *job = QThread::currentThread();
        paintOnPoolThread([&] { same = QThread::currentThread() == job; });
        done.count_down();
    });
    done.wait();
    EXPECT_TRUE(same);
}

} // namespace
} // namespace velkor
