/*
 * Converts in two passes, the first measuring the UTF-8 size and the second filling a string of
 * that size. Both functions return an empty string when either pass fails.
 */
#ifdef _WIN32

#include "runner/wide_text_win.h"

#include <windows.h>

#include <cwchar>

namespace velkor {

namespace {

constexpr std::size_t longestText = 32767;

} // namespace

std::string wideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // With an explicit length the size excludes the terminator, so nothing is trimmed later. Empty
    // text has length 0, which the call refuses, giving "".
    const int length = static_cast<int>(wcsnlen(text, longestText));
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, converted.data(), size, nullptr, nullptr) == 0)
        return {};
    return converted;
}

std::string deviceStringToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // The size counts the terminator, so 1 is the empty text.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr) == 0)
        return {};
    // Removes the converted terminator: "cam" measures 4 bytes and ends as 3.
    converted.pop_back();
    return converted;
}

} // namespace velkor

#endif
