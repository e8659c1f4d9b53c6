#pragma once

// UTF-16 to UTF-8 for the Windows side: command-line arguments strictly, device strings leniently.

#ifdef _WIN32

#include <string>

namespace velkor {

// Strict: invalid UTF-16 (an unpaired surrogate) and every failure give "". A null pointer gives "". Only the
// first 32,767 units are read, the longest text a Windows command line or environment entry can hold.
std::string wideToUtf8(const wchar_t *text);

// Lenient, for names and links that drivers report: invalid UTF-16 is converted with replacement characters
// rather than rejected, so a camera with a broken name can still be named. Null or empty gives "".
std::string deviceStringToUtf8(const wchar_t *text);

} // namespace velkor

#endif
