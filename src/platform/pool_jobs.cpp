#include "platform/pool_jobs.h"

#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace velkor {

namespace {

std::atomic<bool> jobsShared{true};

// `threads` as the calls may use them: one while sharing is off.
int sharedThreads(int threads)
{
    return jobsShared.load(std::memory_order_relaxed) ? threads : std::min(threads, 1);
}

} // namespace

void setPoolJobsShared(bool shared)
{
    jobsShared.store(shared, std::memory_order_relaxed);
}

int poolThreadsFor(qsizetype pixels)
{
    constexpr qsizetype pixelsPerThread = 192 * 1024;
    constexpr int mostThreads = 4;
    // Asked once: the answer is a system call, and a frame asks for every stripe and crowd it shares.
    static const int threads = QThread::idealThreadCount();
    if (pixels < 2 * pixelsPerThread || threads < 2 || !jobsShared.load(std::memory_order_relaxed)
        || QThreadPool::globalInstance()->contains(QThread::currentThread()))
        return 1;
    return int(std::clamp<qsizetype>(pixels / pixelsPerThread, 2, std::clamp(threads / 2, 2, mostThreads)));
}

namespace {

// Waits until `ready()` holds, asleep on `changed` (which whoever makes it hold notifies after taking `mutex`).
// Yielding the core for a while first measured no steadier frames at 60 a second, only a tenth of a core more on
// the storm route's painting thread.
template <typename Ready>
void waitFor(std::mutex &mutex, std::condition_variable &changed, Ready ready)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, ready);
}

} // namespace

// What the caller and its helpers share; a helper holds it as long as it runs, so a late one finds it there.
struct PoolJobsInOrder::Shared {
    Shared(int jobs, std::function<void(int)> work)
        : done(std::make_unique<std::atomic<bool>[]>(std::size_t(jobs))), work(std::move(work))
    {
    }

    // Takes the next job not yet taken and runs it; false when none is left. What `work` refers to is there while
    // a job taken is not done: the caller waits for every job.
    bool runNext(int jobs)
    {
        const int job = next++;
        if (job >= jobs)
            return false;
        work(job);
        done[std::size_t(job)].store(true, std::memory_order_release);
        // Taken and left, so that a caller that has just found the job not done is asleep before it is told.
        { const std::lock_guard lock(mutex); }
        ran.notify_all();
        return true;
    }

    bool hasRun(int job) const { return done[std::size_t(job)].load(std::memory_order_acquire); }

    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable ran;
    const std::unique_ptr<std::atomic<bool>[]> done; // by job
    const std::function<void(int)> work;
};

PoolJobsInOrder::PoolJobsInOrder(int jobs, int threads, std::function<void(int)> work)
    : m_shared(std::make_shared<Shared>(jobs, std::move(work))), m_jobs(jobs)
{
    const int helpers = std::min(sharedThreads(threads), jobs) - 1;
    for (int helper = 0; helper < helpers; ++helper) {
        const bool started = QThreadPool::globalInstance()->tryStart([shared = m_shared, jobs] {
            while (shared->runNext(jobs)) {
            }
        });
        if (!started)
            break;
    }
}

PoolJobsInOrder::~PoolJobsInOrder()
{
    for (int job = 0; job < m_jobs; ++job)
        await(job);
}

void PoolJobsInOrder::await(int job)
{
    Shared &shared = *m_shared;
    // While the job is running on a helper, or it is the next one, the next one is run meanwhile.
    while (!shared.hasRun(job)) {
        if (!shared.runNext(m_jobs)) {
            waitFor(shared.mutex, shared.ran, [&] { return shared.hasRun(job); });
            return;
        }
    }
}

namespace {

// Jobs run in any order by the caller and its helpers. The caller sleeps at most once, for the jobs still running
// when none is left to take, and only the job that ends last wakes it: an end of any other job wakes no one.
struct UnorderedJobs {
    UnorderedJobs(int jobs, std::function<void(int)> work) : left(jobs), jobs(jobs), work(std::move(work)) {}

    // Takes the next job not yet taken and runs it; false when none is left. What `work` refers to is there while
    // a job taken is not done: the caller waits for every job.
    bool runNext()
    {
        const int job = next.fetch_add(1, std::memory_order_relaxed);
        if (job >= jobs)
            return false;
        work(job);
        if (left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Taken and left, so that a caller that has just found jobs left is asleep before it is told.
            { const std::lock_guard lock(mutex); }
            ended.notify_one();
        }
        return true;
    }

    void awaitAll() { waitFor(mutex, ended, [this] { return left.load(std::memory_order_acquire) == 0; }); }

    std::atomic<int> next{0};
    std::atomic<int> left;
    const int jobs;
    std::mutex mutex;
    std::condition_variable ended;
    const std::function<void(int)> work;
};

// Starts up to `helpers` threads of the global pool on `shared`'s jobs; how many started.
int startHelpers(const std::shared_ptr<UnorderedJobs> &shared, int helpers)
{
    int started = 0;
    for (; started < helpers; ++started) {
        const bool running = QThreadPool::globalInstance()->tryStart([shared] {
            while (shared->runNext()) {
            }
        });
        if (!running)
            break;
    }
    return started;
}

} // namespace

void runPoolJobs(int jobs, int threads, std::function<void(int)> work)
{
    if (jobs <= 0)
        return;
    const int helpers = std::min(sharedThreads(threads), jobs) - 1;
    if (helpers <= 0) {
        for (int job = 0; job < jobs; ++job)
            work(job);
        return;
    }
    // A helper the pool starts late holds the jobs as long as it runs, and finds none left.
    const auto shared = std::make_shared<UnorderedJobs>(jobs, std::move(work));
    startHelpers(shared, helpers);
    while (shared->runNext()) {
    }
    shared->awaitAll();
}

void runPoolJobsOffCaller(int jobs, int threads, std::function<void(int)> work)
{
    if (jobs <= 0)
        return;
    const auto shared = std::make_shared<UnorderedJobs>(jobs, std::move(work));
    const bool helped = !QThreadPool::globalInstance()->contains(QThread::currentThread())
                        && startHelpers(shared, std::min(sharedThreads(threads), jobs)) > 0;
    if (!helped) {
        while (shared->runNext()) {
        }
        return;
    }
    shared->awaitAll();
}

} // namespace velkor

namespace velkor {

void runRowJobs(std::span<const QRect> rects, int threads, const std::function<void(int, int, int)> &work)
{
    if (sharedThreads(threads) <= 1) {
        for (std::size_t rect = 0; rect < rects.size(); ++rect) {
            if (!rects[rect].isEmpty())
                work(int(rect), rects[rect].top(), rects[rect].bottom() + 1);
        }
        return;
    }
    const auto pixelsOf = [](const QRect &rect) { return rect.isEmpty() ? 0 : qsizetype(rect.width()) * rect.height(); };
    qsizetype pixels = 0;
    for (const QRect &rect : rects)
        pixels += pixelsOf(rect);
    // Eight a thread: a helper that a busy machine holds up late in the job leaves the caller waiting for at most
    // a thirty-second of the rows, not a sixteenth.
    constexpr int bandsPerThread = 8;
    constexpr int mostBands = 4 * bandsPerThread;
    const int bands = std::min(threads * bandsPerThread, mostBands);
    // Where each band begins: the first row whose first pixel lies at or past its share of the pixels.
    struct Cut {
        int rect;
        int row; // counted from the rectangle's top
    };
    QVarLengthArray<Cut, mostBands + 1> cuts;
    qsizetype before = 0; // pixels of the rectangles before `rect`
    int rect = 0;
    const int count = int(rects.size());
    for (int band = 0; band < bands; ++band) {
        const qsizetype share = pixels * band / bands;
        while (rect < count && before + pixelsOf(rects[std::size_t(rect)]) <= share) {
            before += pixelsOf(rects[std::size_t(rect)]);
            ++rect;
        }
        const int width = rect < count ? rects[std::size_t(rect)].width() : 1;
        cuts.append(Cut{rect, rect < count ? int((share - before + width - 1) / width) : 0});
    }
    cuts.append(Cut{count, 0});

    struct Shared {
        std::span<const QRect> rects;
        const Cut *cuts;
        const std::function<void(int, int, int)> &work;
    } shared{rects, cuts.constData(), work};
    // One pointer captured: the pool jobs keep the function without an allocation of its own.
    runPoolJobs(bands, threads, [shared = &shared](int band) {
        const Cut from = shared->cuts[band];
        const Cut to = shared->cuts[band + 1];
        for (int rect = from.rect; rect <= to.rect && rect < int(shared->rects.size()); ++rect) {
            const QRect &rows = shared->rects[std::size_t(rect)];
            if (rows.isEmpty())
                continue;
            const int first = rect == from.rect ? from.row : 0;
            const int last = rect == to.rect ? to.row : rows.height();
            if (first < last)
                shared->work(rect, rows.top() + first, rows.top() + last);
        }
    });
}

} // namespace velkor
