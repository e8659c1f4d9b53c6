#pragma once

// Long jobs - decoding pictures, reading, checking, installing and writing scene packages, alpha masks - run on a
// pool of their own, apart from the global pool that a frame's painting shares out and that Qt's raster engine
// hands its own pieces to: a package that unpacks for a second never makes a frame wait for a thread. The pool
// takes at most the threads the frame and the camera's analysis leave (half the machine's less one, at least one).
//
//     QFuture<Json> read = runOnJobPool([file] { return readScenePackageFile(file); });
//     const Json root = co_await read;
//
// The program's end waits for the jobs under way, so that a write lands whole. A long read (a package on a slow
// stick) calls stopReadingAtQuit between its pieces and ends there instead of holding up the end.

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace velkor {

// The pool of long jobs, made on first use; the application waits for its jobs as it goes, while it still exists
// for what they hand back to it. Needs an application.
QThreadPool &jobPool();

// What a read stopped at the program's end throws; its job ends with it as with any failure.
class JobStoppedAtQuit : public std::exception {
public:
    const char *what() const noexcept override { return "the program ends: the read stops"; }
};

// Called by a long read between its pieces: once the program has begun to end, throws JobStoppedAtQuit. A write
// never calls it, so the end waits for every write to land.
void stopReadingAtQuit();

// Runs `work` on the job pool; its value or exception arrives through the future, which the worker settles itself
// (a result handed back through the event queue would be dropped with the queue at exit, and an unsettled promise
// dropped there deadlocks on the queue's own lock). With no application there is no event loop to come back to:
// `work` runs here.
template <typename Work>
auto runOnJobPool(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    auto run = [promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    if (QCoreApplication::instance() != nullptr)
        jobPool().start(std::move(run));
    else
        run();
    return future;
}

} // namespace velkor
