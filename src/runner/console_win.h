#pragma once

// The console of a Windows GUI program: it has none of its own. Started from a console, it writes into that one;
// started bare under a debugger, it opens one for its diagnostics; otherwise it runs without.

#ifdef _WIN32

#include <cstdio>
#include <functional>

namespace velkor {

// The Win32 and C library calls the console step makes, so that tests can play each situation.
struct ConsoleCalls {
    std::function<bool()> attachToParent;               // AttachConsole(ATTACH_PARENT_PROCESS)
    std::function<bool()> debuggerPresent;              // IsDebuggerPresent
    std::function<bool()> allocate;                     // AllocConsole
    std::function<bool(std::FILE *stream)> reopenOnConsole; // freopen("CONOUT$", "w", stream)
    std::function<void(int from, int to)> duplicate;    // _dup2
    std::function<void()> synchroniseStreams;           // the C++ streams follow the reopened C streams
};

ConsoleCalls systemConsoleCalls();

// The parent's console when there is one; else, under a debugger, a console of its own.
void prepareConsole(const ConsoleCalls &calls = systemConsoleCalls());

// Opens a console and sends standard output and error to it. Without a console nothing changes.
void attachConsoleForDebugging(const ConsoleCalls &calls = systemConsoleCalls());

} // namespace velkor

#endif
