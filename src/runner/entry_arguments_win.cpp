/*
 * Turns a Windows command line into UTF-8 arguments without the program name.
 */
#ifdef _WIN32

#include "runner/entry_arguments_win.h"

#include "runner/wide_text_win.h"

#include <shellapi.h>

namespace velkor {

std::vector<std::string> collectEntryArguments(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return arguments;
    for (int index = 1; index < count; ++index)
        arguments.push_back(wideToUtf8(split[index]));
    // The pointers and their strings share one block, so a single release suffices, after the last
    // conversion.
    LocalFree(split);
    return arguments;
}

} // namespace velkor

#endif
