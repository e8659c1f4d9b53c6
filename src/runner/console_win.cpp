/*
 * Connects a Windows GUI program's standard streams to a console, with each system call reached
 * through a replaceable function.
 */
#ifdef _WIN32

#include "runner/console_win.h"

#include <windows.h>

#include <io.h>

#include <iostream>

namespace velkor {

ConsoleCalls systemConsoleCalls()
{
    return {
        [] { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; },
        [] { return IsDebuggerPresent() != 0; },
        [] { return AllocConsole() != 0; },
        [](std::FILE *stream) { return std::freopen("CONOUT$", "w", stream) != nullptr; },
        [](int from, int to) { _dup2(from, to); },
        [] { std::ios::sync_with_stdio(true); },
    };
}

void prepareConsole(const ConsoleCalls &calls)
{
    // Attaching is tried first, and the debugger is asked about only when that fails.
    if (!calls.attachToParent() && calls.debuggerPresent())
        attachConsoleForDebugging(calls);
}

void attachConsoleForDebugging(const ConsoleCalls &calls)
{
    if (!calls.allocate())
        return;
    // Standard output goes first because its descriptor is the fallback source for standard error,
    // descriptor 2.
    calls.reopenOnConsole(stdout);
    // Standard error shares standard output's descriptor when it cannot be reopened itself.
    if (!calls.reopenOnConsole(stderr))
        calls.duplicate(_fileno(stdout), 2);
    calls.synchroniseStreams();
}

} // namespace velkor

#endif
