#pragma once

// Work of one frame shared with threads of the global pool: stripes of a large fill, the layers of many walkers,
// the rows a colour filter recolours.
// The caller takes jobs too and waits only for those a helper has taken, so a helper that a busy machine starts
// late finds nothing left, touches nothing of the caller's, and never stalls a repaint.

#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <span>

namespace velkor {

// How many threads (the caller's among them) share work over `pixels`: one for every 192 K pixels (a tenth of a
// full-HD screen), up to four and to half the machine's threads, so that the camera's analysis keeps cores of its
// own; one where starting a thread costs more than it saves, or on a pool thread already.
int poolThreadsFor(qsizetype pixels);

// Whether the calls below share their jobs with threads of the pool at all; true unless switched off. Off, every
// call runs its jobs one after another on one thread (the caller's; runPoolJobsOffCaller's on one pool thread, as
// for one job) and poolThreadsFor gives one: the plain drawing that tests hold a shared one against, byte for byte.
void setPoolJobsShared(bool shared);

// Runs work(0) … work(jobs − 1) on the calling thread and up to `threads` − 1 threads of the global pool, each
// taking the next job until none is left, and returns once every job has run. Jobs run in any order and at once:
// each writes only what is its own. The caller, out of jobs, sleeps once for those still running on helpers.
void runPoolJobs(int jobs, int threads, std::function<void(int)> work);

// The same jobs run on up to `threads` threads of the global pool alone, the caller only waiting for them: for
// drawing that the raster engine, called from a thread outside that pool, hands in pieces to its own workers and
// waits for each time (a fill of a hundred spans or more). The caller runs the jobs itself where no helper starts
// or where it is a pool thread already.
void runPoolJobsOffCaller(int jobs, int threads, std::function<void(int)> work);

// The rows of several rectangles shared as one job over up to `threads` threads, the caller's among them: their
// pixels counted one after another are cut into bands of about equal pixels, several a thread, so that the caller,
// which takes every band no helper has started, waits at the end for at most one band of a late helper. With one
// thread every rectangle is worked whole on the caller. `work(rect, top, end)` works rows top..end − 1 (in the
// rectangles' coordinates) of rects[rect]; calls may run at once, each on rows of its own.
void runRowJobs(std::span<const QRect> rects, int threads, const std::function<void(int, int, int)> &work);

// The same jobs, taken in their order, for a caller that uses their results in that order as they come (lays
// layers one over another): await(k) returns once job k has run, the caller running the next jobs itself while it
// waits. The jobs are all run when the object goes.
class PoolJobsInOrder {
public:
    // `work` is kept as a copy; what it refers to must outlive the object.
    PoolJobsInOrder(int jobs, int threads, std::function<void(int)> work);
    ~PoolJobsInOrder();
    PoolJobsInOrder(const PoolJobsInOrder &) = delete;
    PoolJobsInOrder &operator=(const PoolJobsInOrder &) = delete;

    void await(int job);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    int m_jobs;
};

} // namespace velkor
