#include "runner/quit_writes.h"

#include <QCoreApplication>

#include <algorithm>
#include <future>

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

// Holds the chains once only covered jobs are left; false when a cover went away between the wait and the hold
// (the wait then goes on).
bool leaveCovered(QuitWrites &quit)
{
    std::unique_ptr<WriteChain::QuitHold> hold = WriteChain::holdForQuit();
    if (!hold)
        return false;
    if (hold->leftJobs())
        quit.left = std::move(hold);
    return true;
}

} // namespace

QuitWrites finishWritesAtQuit(const QuitSavingNotice &notice, std::chrono::milliseconds quietWait)
{
    QuitWrites quit;
    const Clock::time_point quietEnd = Clock::now() + quietWait;
    for (;;) {
        const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(quietEnd - Clock::now()),
                                   std::chrono::milliseconds(0));
        if (!WriteChain::finishAllWithin(left, WriteChain::Covered::left))
            break;
        if (leaveCovered(quit))
            return quit;
        if (Clock::now() >= quietEnd)
            break;
    }
    if (notice.show)
        notice.show();
    // The wait runs beside the events of the notice's window; the completions it lets through change nothing
    // that is still shown.
    for (;;) {
        std::future<bool> finishing = std::async(std::launch::async, [] {
            return WriteChain::finishAll(WriteChain::finishLimit, WriteChain::Covered::left);
        });
        constexpr std::chrono::milliseconds step{30};
        while (finishing.wait_for(step) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(step.count()));
        if (!finishing.get()) {
            quit.stalled = true;
            break;
        }
        if (leaveCovered(quit))
            break;
    }
    if (notice.hide)
        notice.hide();
    return quit;
}

} // namespace velkor
