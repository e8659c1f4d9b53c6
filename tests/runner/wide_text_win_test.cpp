/*
 * Checks the conversion of Windows wide strings to UTF-8 and the splitting of a command line built
 * on wide text. Two conversions differ on purpose in the expected results: wideToUtf8 turns
 * invalid text into an empty string and stops at a length cap, while deviceStringToUtf8 replaces
 * the broken unit and has no cap.
 */
#include "runner/entry_arguments_win.h"
#include "runner/wide_text_win.h"

#include <gtest/gtest.h>

#include <string>

namespace velkor {
namespace {

TEST(WideToUtf8, convertsValidTextAndRefusesInvalid)
{
    struct Case {
        const char *name;
        const wchar_t *input;
        std::string expected;
    };
    const std::wstring unpaired = std::wstring(L"a") + wchar_t(0xD800) + L"b";
    const std::wstring lowAlone = std::wstring(L"x") + wchar_t(0xDC00);
    const Case cases[] = {
        {"null", nullptr, ""},
        {"empty", L"", ""},
        {"ASCII", L"velkor", "velkor"},
        {"Polish", L"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"},
        {"surrogate pair", L"\U0001F3AF", "\xF0\x9F\x8E\xAF"},
        {"unpaired high surrogate", unpaired.c_str(), ""},
        {"lone low surrogate", lowAlone.c_str(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wideToUtf8(c.input), c.expected);
    }
}

TEST(WideToUtf8, readsAtMost32767Units)
{
    const std::wstring longText(40000, L'x');
    EXPECT_EQ(wideToUtf8(longText.c_str()), std::string(32767, 'x'));
    const std::wstring exact(32767, L'\u0105');
    // The cap counts input units, not output bytes: 32767 letters of two bytes each give 65534
    // bytes.
    EXPECT_EQ(wideToUtf8(exact.c_str()).size(), 2u * 32767);
}

TEST(DeviceStringToUtf8, keepsBrokenNamesReadable)
{
    EXPECT_EQ(deviceStringToUtf8(nullptr), "");
    EXPECT_EQ(deviceStringToUtf8(L""), "");
    EXPECT_EQ(deviceStringToUtf8(L"Kamera \u017C"), "Kamera \xC5\xBC");
    const std::wstring unpaired = std::wstring(L"a") + wchar_t(0xD800) + L"b";
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xBD escape. The three bytes are U+FFFD, the replacement character.
    EXPECT_EQ(deviceStringToUtf8(unpaired.c_str()), "a\xEF\xBF\xBD" "b");
    const std::wstring longName(40000, L'y');
    EXPECT_EQ(deviceStringToUtf8(longName.c_str()).size(), 40000u) << "no length cap for device strings";
}

TEST(CollectEntryArguments, passesArgumentsOnInOrderWithoutTheProgramName)
{
    struct Case {
        const char *name;
        const wchar_t *commandLine;
        std::vector<std::string> expected;
    };
    // An argument that cannot be converted becomes an empty string instead of being dropped, so
    // "c" keeps its third place. The first word, quoted or not, is the program and is left out.
    const Case cases[] = {
        {"no arguments", L"velkor.exe", {}},
        {"quoted program path", L"\"C:\\Program Files\\Velkor\\velkor.exe\"", {}},
        {"unpaired surrogate keeps its place", L"velkor.exe a \xD800 c", {"a", "", "c"}},
        {"quoted argument with spaces", L"velkor.exe \"two words\" x", {"two words", "x"}},
        {"Polish", L"velkor.exe --profil=\u0141ucja", {"--profil=\xC5\x81ucja"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collectEntryArguments(c.commandLine), c.expected);
    }
}

TEST(CollectEntryArguments, readsTheProcessCommandLineByDefault)
{
    // The test program's own command line: whatever arguments it got, never its own name.
    const std::vector<std::string> arguments = collectEntryArguments();
    for (const std::string &argument : arguments)
        EXPECT_EQ(argument.find("velkor_windows_tests.exe"), std::string::npos) << argument;
}

} // namespace
} // namespace velkor
