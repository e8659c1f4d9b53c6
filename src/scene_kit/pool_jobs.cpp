/*
 * Shares numbered jobs between the calling thread and free threads of the global pool, all drawing
 * from one atomic counter, so a thread slowed by one job leaves the rest to the others.
 */
#include "scene_kit/pool_jobs.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace velkor {

int poolThreadsFor(qsizetype pixels)
{
    constexpr qsizetype pixelsPerThread = 192 * 1024;
    constexpr int mostThreads = 4;
    const int threads = QThread::idealThreadCount();
    if (pixels < 2 * pixelsPerThread || threads < 2 || QThreadPool::globalInstance()->contains(QThread::currentThread()))
        return 1;
    // For 600000 pixels, 600000 / 196608 gives 3: kept with 8 ideal threads (cap 4), cut to 2 with
    // 4.
    return int(std::clamp<qsizetype>(pixels / pixelsPerThread, 2, std::clamp(threads / 2, 2, mostThreads)));
}

void runPoolJobs(int jobs, int threads, const std::function<void(int)> &work)
{
    struct Shared {
        std::atomic<int> next{0};
        QSemaphore finished; // one for each job a helper has run
        const std::function<void(int)> *work = nullptr;
    };
    // Helpers own this too: one that gets going after the last job was taken may outlive the call,
    // and then touches only the counter.
    const auto shared = std::make_shared<Shared>();
    shared->work = &work;
    const int helpers = std::min(threads, jobs) - 1;
    for (int helper = 0; helper < helpers; ++helper) {
        const bool started = QThreadPool::globalInstance()->tryStart([shared, jobs] {
            // A job taken here is one the caller waits for, so `work` is still there.
            for (int job = shared->next++; job < jobs; job = shared->next++) {
                (*shared->work)(job);
                shared->finished.release();
            }
        });
        if (!started)
            break;
    }
    int mine = 0;
    for (int job = shared->next++; job < jobs; job = shared->next++) {
        work(job);
        ++mine;
    }
    // With 10 jobs, 4 of them run here, this waits for 6 releases, not for the helpers to end.
    shared->finished.acquire(jobs - mine);
}

} // namespace velkor
