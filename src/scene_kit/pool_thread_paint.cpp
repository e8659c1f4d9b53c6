#include "scene_kit/pool_thread_paint.h"

#include <QThread>
#include <QThreadPool>

#include <latch>
#include <limits>

namespace velkor {

void paintOnPoolThread(const std::function<void()> &paint)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    // Ahead of other waiting work: the window waits for it. With every thread of the pool taken it waits for the
    // first to come free, as the raster engine's own shares of a fill drawn here would.
    std::latch done(1);
    pool->start(
        [&paint, &done] {
            paint();
            done.count_down();
        },
        std::numeric_limits<int>::max());
    done.wait();
}

} // namespace velkor
