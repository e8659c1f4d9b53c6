#include "platform/job_pool.h"

#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>

namespace velkor {

namespace {

std::mutex jobPoolMutex;
QThreadPool *jobPoolInstance = nullptr;

// Runs first as the application goes: the jobs under way end while what they post to still exists, as the global
// pool's do. A later application makes a pool of its own.
void endJobPool()
{
    QThreadPool *pool = nullptr;
    {
        const std::lock_guard lock(jobPoolMutex);
        pool = std::exchange(jobPoolInstance, nullptr);
    }
    if (pool != nullptr) {
        pool->waitForDone();
        delete pool;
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

} // namespace velkor
