#pragma once

// The program's arguments as UTF-8, for the application's entry point.

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

namespace velkor {

// The arguments of `commandLine` after the program name, split the way Windows splits them and converted by
// wideToUtf8. An argument that is not valid UTF-16 becomes "" in its place, so later arguments keep their
// positions. A command line that cannot be split gives no arguments.
std::vector<std::string> collectEntryArguments(const wchar_t *commandLine = GetCommandLineW());

} // namespace velkor

#endif
