#include "runner/quit_writes.h"

#include "platform/write_chain.h"

#include <QCoreApplication>

#include <future>

namespace velkor {

bool finishWritesAtQuit(const QuitSavingNotice &notice, std::chrono::milliseconds quietWait)
{
    if (WriteChain::finishAllWithin(quietWait))
        return true;
    if (notice.show)
        notice.show();
    // The wait runs beside the events of the notice's window; the completions it lets through change nothing
    // that is still shown.
    std::future<bool> finishing = std::async(std::launch::async, [] { return WriteChain::finishAll(); });
    constexpr std::chrono::milliseconds step{30};
    while (finishing.wait_for(step) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(step.count()));
    if (notice.hide)
        notice.hide();
    return finishing.get();
}

} // namespace velkor
