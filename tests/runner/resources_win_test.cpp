// The program's resources, linked into this test program and read back as Windows reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// Reads the version resource from the running executable's own file. A failure is recorded with
// EXPECT because ASSERT can't be used in a function that returns a value; with no resource the
// block comes back empty, and the caller stops there.
std::vector<unsigned char> versionBlock()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    EXPECT_GT(length, 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<unsigned char> block(size);
    EXPECT_TRUE(size > 0 && GetFileVersionInfoW(path, 0, size, block.data()));
    return block;
}

// The query path names the string table by language and code page in hex: 0409 is US English and
// 04e4 is 1252, the same pair the translation entry must list. VerQueryValueW returns a pointer
// into the block, so the text is copied out, and a missing or empty value becomes a marker that
// matches no expected string.
std::wstring stringValue(std::vector<unsigned char> &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
        return L"<missing>";
    return static_cast<const wchar_t *>(value);
}

TEST(ProgramResources, versionBlockNamesTheProgram)
{
    std::vector<unsigned char> block = versionBlock();
    ASSERT_FALSE(block.empty());
    struct Case {
        const wchar_t *name;
        const wchar_t *expected;
    };
    const Case cases[] = {
        {L"FileVersion", L"1.0.5+11"},  {L"ProductVersion", L"1.0.5+11"},       {L"CompanyName", L"Quellmar"},
        {L"FileDescription", L"Velkor"}, {L"ProductName", L"Velkor"},            {L"InternalName", L"velkor"},
        {L"OriginalFilename", L"velkor.exe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stringValue(block, c.name), c.expected) << std::string(c.name, c.name + wcslen(c.name));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // Each half packs two 16-bit numbers, the first in the high word: 1.0 gives 65536, and 5 with
    // 11 gives 5 * 65536 + 11 = 327691.
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (5u << 16) | 11u);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                               &length));
    // The length is in bytes, and one translation is two WORDs, language then code page.
    ASSERT_EQ(length, 4u) << "one language";
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
}

// Copies a resource of the running executable, or returns an empty string if it isn't found. The
// size is passed explicitly because binary resources may contain zero bytes.
std::string resourceBytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto *bytes = static_cast<const char *>(LockResource(loaded));
    return std::string(bytes, SizeofResource(nullptr, found));
}

TEST(ProgramResources, manifestAsksForNoElevationAndPerMonitorDpi)
{
    const std::string manifest = resourceBytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    for (const char *part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

#pragma pack(push, 2)
// Mirrors an icon directory entry as stored in the resource: 4 + 2 * 2 + 4 + 2 = 14 bytes. Without
// the 2-byte packing the compiler would pad it to 16, and every entry after the first would be
// read from the wrong offset.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(ProgramResources, iconGroup101HoldsFiveSizesThatLoad)
{
    const std::string group = resourceBytes(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    // The group starts with a 6-byte header of three WORDs, the last being the entry count; five
    // entries make 6 + 5 * 14 = 76 bytes in all.
    const auto count = *reinterpret_cast<const WORD *>(group.data() + 4);
    ASSERT_EQ(count, 5);
    ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
    const auto *entries = reinterpret_cast<const IconGroupEntry *>(group.data() + 6);
    const int expectedSides[] = {16, 24, 32, 48, 256};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(expectedSides[i]);
        // The width is a single byte and can't hold 256, so the format stores that size as 0.
        EXPECT_EQ(entries[i].width == 0 ? 256 : entries[i].width, expectedSides[i]);
        EXPECT_EQ(entries[i].bitCount, 32);
        std::string image = resourceBytes(MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        ASSERT_EQ(image.size(), entries[i].bytes);
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), DWORD(image.size()), TRUE,
                                              0x00030000, expectedSides[i], expectedSides[i], LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr);
        if (icon)
            DestroyIcon(icon);
    }
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101)), nullptr);
}

// The bitmaps are stored bottom up: drawn on the screen, the 48 px icon has its laser dot above and right of
// the centre, not mirrored below it.
TEST(ProgramResources, iconIsDrawnUpright)
{
    constexpr int side = 48;
    // Loaded without LR_SHARED, so this icon belongs to the test and must be destroyed at the end.
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, side,
                                               side, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = side;
    // With the top row first and 32 bits per pixel, pixel (x, y) is simply element y * side + x.
    info.bmiHeader.biHeight = -side; // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL));
    // GDI may batch drawing calls, so they are flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    // A pixel is laid out as 0x00RRGGBB. 0x00FF3020 counts as red (255 > 200, 48 < 120), while
    // white fails on its green part.
    const auto isRed = [&](int x, int y) {
        const DWORD pixel = static_cast<const DWORD *>(bits)[y * side + x];
        return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 120;
    };
    EXPECT_TRUE(isRed(27, 21)) << "the laser dot";
    // In 48 rows a vertical flip sends row 21 to row 47 - 21 = 26, right beside the row checked
    // here.
    EXPECT_FALSE(isRed(27, 27)) << "where an upside-down dot would be";
    EXPECT_FALSE(isRed(24, 24)) << "the centre of the target";
    // A bitmap can't be deleted while it is selected into a device context, so the previous one is
    // put back first.
    SelectObject(dc, previous);
    DeleteObject(canvas);
    DeleteDC(dc);
    DestroyIcon(icon);
}

} // namespace
} // namespace velkor
