#pragma once

// The quit's wait for the writes still queued on the stores' chains. The newest runs and every other change of the
// history are in the history's journal, a write of their own size that lands in a moment on any disk; a long
// history's rewrite on a slow disk may take minutes, and its jobs are covered by the journal (WriteChain::QuitCover).
// So the quit waits a short while with nothing shown for every write not covered, then leaves the covered ones
// unfinished: the process ends with the old history whole and the journal beside it. Should writes not covered
// still run then (a journal that could not be written, a stalled small store), it shows that it is saving (and marks
// so for a second start) while it waits for them, each for as long as it moves on (WriteChain::finishAll).

#include "platform/write_chain.h"

#include <chrono>
#include <functional>
#include <memory>

namespace velkor {

// What the quit shows while a long write still runs.
struct QuitSavingNotice {
    std::function<void()> show;
    std::function<void()> hide;
};

// How long the quit waits for the writes with nothing shown.
inline constexpr std::chrono::milliseconds quitQuietWait{1500};

struct QuitWrites {
    // A write not covered made no progress for WriteChain::finishLimit and was given up on.
    bool stalled = false;
    // Covered writes were left running or queued: every chain is held from starting another job, and the process
    // ends at once without waiting for them. The hold's end lets the chains go on.
    std::unique_ptr<WriteChain::QuitHold> left;
};

// Waits for every chain's writes not covered: `quietWait` at most with nothing shown, then, with the notice shown
// and its window's events handled, until they have landed or one has stalled. Covered writes still running then
// are left (QuitWrites::left).
QuitWrites finishWritesAtQuit(const QuitSavingNotice &notice, std::chrono::milliseconds quietWait = quitQuietWait);

} // namespace velkor
