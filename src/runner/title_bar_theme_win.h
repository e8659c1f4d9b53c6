#pragma once

// The title bar follows the user's light or dark apps theme (the window manager draws it light otherwise).

#ifdef _WIN32

#include <windows.h>

#include <functional>

namespace velkor {

// DwmSetWindowAttribute(window, attribute, value, size)
using SetWindowAttribute = std::function<HRESULT(HWND window, DWORD attribute, const void *value, DWORD size)>;

// The window attribute that turns the dark title bar on; older SDK headers do not name it.
inline constexpr DWORD useImmersiveDarkModeAttribute = 20;

SetWindowAttribute systemSetWindowAttribute();

// Reads "AppsUseLightTheme" of the current user and sets the dark title bar when it is 0, the light one for
// any other number. A missing value or one that is not a DWORD leaves the title bar as it is.
void applyTitleBarTheme(HWND window, const SetWindowAttribute &setAttribute = systemSetWindowAttribute());

} // namespace velkor

#endif
