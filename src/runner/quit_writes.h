#pragma once

// The quit's wait for the writes still queued on the stores' chains. The newest runs are in the history's journal,
// a write of their own size that lands in a moment on any disk; a long history's rewrite on a slow disk may take
// minutes. So the quit waits a short while with nothing shown, then, should writes still run, shows that it is
// saving (and marks so for a second start) while it waits for them, each for as long as it moves on
// (WriteChain::finishAll).

#include <chrono>
#include <functional>

namespace velkor {

// What the quit shows while a long write still runs.
struct QuitSavingNotice {
    std::function<void()> show;
    std::function<void()> hide;
};

// How long the quit waits for the writes with nothing shown.
inline constexpr std::chrono::milliseconds quitQuietWait{1500};

// Waits for every chain's writes: `quietWait` at most with nothing shown, then, with the notice shown and its
// window's events handled, until they have landed or one has stalled. Gives false when one stalled.
bool finishWritesAtQuit(const QuitSavingNotice &notice, std::chrono::milliseconds quietWait = quitQuietWait);

} // namespace velkor
