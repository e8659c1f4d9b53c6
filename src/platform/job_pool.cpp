#include "platform/job_pool.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace velkor {

namespace {

std::mutex jobPoolMutex;
QThreadPool *jobPoolInstance = nullptr;
std::atomic<bool> jobPoolEnding{false};

// Runs first as the application goes: the jobs under way end while what they post to still exists, as the global
// pool's do; reads stop at their next piece, writes run to their end. A later application makes a pool of its
// own.
void endJobPool()
{
    QThreadPool *pool = nullptr;
    {
        const std::lock_guard lock(jobPoolMutex);
        pool = std::exchange(jobPoolInstance, nullptr);
    }
    if (pool != nullptr) {
        jobPoolEnding = true;
        pool->waitForDone();
        delete pool;
        jobPoolEnding = false;
    }
}

} // namespace

QThreadPool &jobPool()
{
    const std::lock_guard lock(jobPoolMutex);
    if (jobPoolInstance == nullptr) {
        jobPoolInstance = new QThreadPool;
        jobPoolInstance->setObjectName(QStringLiteral("velkor jobs"));
        jobPoolInstance->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2 - 1));
        qAddPostRoutine(endJobPool);
    }
    return *jobPoolInstance;
}

void stopReadingAtQuit()
{
    if (jobPoolEnding)
        throw JobStoppedAtQuit();
}

} // namespace velkor
