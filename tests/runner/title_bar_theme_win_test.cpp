/*
 * Checks how the Windows theme setting for apps reaches a window's title bar. Each test writes or
 * removes AppsUseLightTheme in the current user's registry, calls applyTitleBarTheme with a
 * callback that records the attribute calls, and compares the recorded bytes. Cleaning up in the
 * fixture's destructor keeps one test's value from leaking into the next.
 */
#include "runner/title_bar_theme_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velkor {
namespace {

const wchar_t *const personalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

struct AttributeCall {
    HWND window;
    DWORD attribute;
    std::vector<unsigned char> value;
};

// Writes the theme value into the (throwaway) prefix's registry and takes it out again afterwards.
class TitleBarTheme : public ::testing::Test {
protected:
    ~TitleBarTheme() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme"); }

    void setDword(DWORD value)
    {
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme", REG_DWORD, &value,
                                  sizeof value),
                  ERROR_SUCCESS);
    }
    void setText(const wchar_t *text)
    {
        // REG_SZ sizes are in bytes and include the terminator. For "0" that is (1 + 1) * 2 = 4
        // bytes, as many as a DWORD, so only the value's type tells the two apart.
        const auto bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme", REG_SZ, text, bytes),
                  ERROR_SUCCESS);
    }
    void unset() { RegDeleteKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme"); }

    std::vector<AttributeCall> apply()
    {
        std::vector<AttributeCall> calls;
        applyTitleBarTheme(window, [&](HWND target, DWORD attribute, const void *value, DWORD size) {
            const auto *bytes = static_cast<const unsigned char *>(value);
            // Copies the bytes during the call, since the pointer need not stay valid after it.
            calls.push_back({target, attribute, std::vector<unsigned char>(bytes, bytes + size)});
            return S_OK;
        });
        return calls;
    }

    const HWND window = reinterpret_cast<HWND>(0x5150);
};

std::vector<unsigned char> fourBytes(BOOL value)
{
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST_F(TitleBarTheme, darkAppsThemeTurnsTheDarkTitleBarOnAndLightTurnsItOff)
{
    setDword(0);
    auto calls = apply();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].window, window);
    EXPECT_EQ(calls[0].attribute, 20u);
    EXPECT_EQ(calls[0].value, fourBytes(TRUE));

    // Read afresh on every call, as after a colour change.
    setDword(1);
    calls = apply();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value, fourBytes(FALSE));

    setDword(7);
    // at(0) throws if no call was recorded, so a missing call fails the test.
    EXPECT_EQ(apply().at(0).value, fourBytes(FALSE)) << "every value but 0 is light";
}

TEST_F(TitleBarTheme, missingOrNonNumberValueLeavesTheTitleBarAlone)
{
    unset();
    EXPECT_TRUE(apply().empty());
    setText(L"0");
    EXPECT_TRUE(apply().empty());
}

} // namespace
} // namespace velkor
