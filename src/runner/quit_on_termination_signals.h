#pragma once

// SIGTERM (what a desktop sends every program at logout) and SIGINT (Ctrl+C in a terminal) end the program the
// way closing its window does: the event loop returns, and main() lets every queued write land
// (WriteChain::finishAll) before the process exits. Left at their default, either signal would end the process
// at once and lose the saves still queued.

#include <QCoreApplication>

namespace velkor {

// From now on SIGTERM and SIGINT make `app`'s event loop quit. The signal handler only writes a byte to a socket
// pair, which is all a handler may safely do; the quit itself happens on the event loop when it reads the byte.
// Each handler is taken back after its first signal, so a second signal ends a program that hangs on its way out.
// Once per process; a later call changes nothing. Does nothing on Windows.
void quitOnTerminationSignals(QCoreApplication &app);

} // namespace velkor
