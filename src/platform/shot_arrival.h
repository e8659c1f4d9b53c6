#pragma once

// When a shot reached the program, as the time that passed since then at the moment the shot is handed to whoever
// scores it. A shot is timed by its arrival, not by when the window thread gets to it: the event that carries it
// may wait in the queue behind other work, and a split time is the one figure a shooter trains by.
//
// The shot's own stamp is on a clock of its maker: a window system's input events count milliseconds of the
// monotonic clock (X11 in 32 bits that wrap, Wayland likewise), the camera's frames the wall clock of the frame
// reader. A stamp that cannot be an arrival on that clock - from the future, or older than maxShotWait (another
// clock, as the synthesised events of a test, or a clock that was set) - counts as arriving now.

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

// The wait of a camera hit stamped `stampSeconds` on the wall clock (seconds since the Unix epoch), read now.
std::chrono::milliseconds wallStampWait(double stampSeconds);

} // namespace velkor
