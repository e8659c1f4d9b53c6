#pragma once

// When a shot reached the program, as the time that passed since then at the moment the shot is handed to whoever
// scores it. A shot is timed by its arrival, not by when the window thread gets to it: the event that carries it
// may wait in the queue behind other work, and a split time is the one figure a shooter trains by.
//
// The shot's own stamp is on the monotonic clock, which no setting of the system time moves: a window system's
// input events count its milliseconds (X11 in 32 bits that wrap, Wayland likewise), and the frame reader stamps
// each camera frame with it beside the wall time the frame's hit reports. A stamp that cannot be an arrival on that
// clock - from the future, or older than maxShotWait (another clock, as the synthesised events of a test) - counts
// as arriving now.

#include <QtGlobal>

#include <chrono>

namespace velkor {

// The longest a shot is taken to have waited for the window thread.
inline constexpr std::chrono::milliseconds maxShotWait{10'000};

// The wait of a shot stamped `stampMs` at `nowMs` on one clock: zero unless 0 <= now - stamp <= maxShotWait.
std::chrono::milliseconds shotWaitOf(qint64 stampMs, qint64 nowMs);

// The wait of a window system input event stamped `eventMs` (QInputEvent::timestamp), read now.
std::chrono::milliseconds inputEventWait(quint64 eventMs);
// The same at `monotonicNowMs`, milliseconds of the monotonic clock; the stamp may have wrapped at 32 bits.
std::chrono::milliseconds inputEventWait(quint64 eventMs, qint64 monotonicNowMs);

// Milliseconds of the monotonic clock (std::chrono::steady_clock) now.
qint64 monotonicNowMs();

// The wait of a camera frame that arrived at `arrivalMs` on the monotonic clock, read now.
std::chrono::milliseconds monotonicStampWait(qint64 arrivalMs);

} // namespace velkor
