/*
 * Reads the user's apps theme from the registry and passes the matching dark-mode flag to a
 * replaceable setter, by default DwmSetWindowAttribute.
 */
#ifdef _WIN32

#include "runner/title_bar_theme_win.h"

#include <dwmapi.h>

namespace velkor {

SetWindowAttribute systemSetWindowAttribute()
{
    return [](HWND window, DWORD attribute, const void *value, DWORD size) {
        return DwmSetWindowAttribute(window, attribute, value, size);
    };
}

void applyTitleBarTheme(HWND window, const SetWindowAttribute &setAttribute)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof lightTheme;
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (read != ERROR_SUCCESS)
        return;
    // The attribute takes a four-byte BOOL and its size is passed along, so a C++ bool would not
    // do here.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    setAttribute(window, useImmersiveDarkModeAttribute, &dark, sizeof dark);
}

} // namespace velkor

#endif
