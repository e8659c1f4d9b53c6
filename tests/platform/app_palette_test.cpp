/*
 * Checks that style sheet templates get their role names replaced by palette colours, and that the
 * sheets built for frames and buttons come out as the expected text. A role is written as @name,
 * with an optional slash and alpha after it. The expected strings spell the colours out, so a
 * colour changed in the palette has to be changed here as well. The last test reads the palette
 * header as text and holds its declarations against the lookup by name.
 */
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velkor;

TEST(AppStyle, sheetFillsEachNamedRole)
{
    struct Case {
        const char *name;
        const char16_t *pattern;
        const char *expected;
    };
    // The accent #d4a23e splits into 0xd4 = 212, 0xa2 = 162 and 0x3e = 62, so with alpha 28 it
    // becomes rgba(212,162,62,28).
    const Case cases[] = {
        {"one role", u"color: @accent;", "color: #d4a23e;"},
        {"a longer name is not read as its prefix", u"background: @accentHover;", "background: #e0b257;"},
        {"several roles", u"QLabel { color: @text; border: 1px solid @line; }",
         "QLabel { color: #e8ecf1; border: 1px solid #38414d; }"},
        {"an alpha", u"background: @accent/28;", "background: rgba(212,162,62,28);"},
        {"an alpha of 255 is the plain colour", u"color: @mutedText/255;", "color: #9aa4b1;"},
        {"a role at the very end", u"color: @danger", "color: #e53935"},
        {"a slash without digits is text", u"@line/ x", "#38414d/ x"},
        {"no role", u"#%1 { border-radius: 12px; }", "#%1 { border-radius: 12px; }"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(AppStyle::sheet(row.pattern), QString::fromUtf8(row.expected)) << row.name;
}

TEST(AppStyle, cardFrameNamesItsFrame)
{
    EXPECT_EQ(AppStyle::cardFrame(u"timerCard", 10),
              QStringLiteral("#timerCard { background: #1b2129; border: 1px solid #38414d; border-radius: 10px; }"));
    EXPECT_EQ(AppStyle::textColour(AppPalette::error), QStringLiteral("color: #ff8a80;"));
}

TEST(AppStyle, buttonSheetsFitTheirPlace)
{
    const QString dialog = AppStyle::mainActionButton();
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("QPushButton { color: #1a1a1a; background: #d4a23e; border: none;"
                                                 " border-radius: 0px; padding: 8px 18px; font-weight: bold; }")))
        << dialog.toStdString();
    // An empty second argument drops the padding declaration, where the default gives 8px 18px. An
    // @ left in the sheet would be a role that was not replaced.
    const QString ownPadding = AppStyle::mainActionButton(6, {});
    EXPECT_TRUE(ownPadding.contains(QStringLiteral("border-radius: 6px; font-weight: bold;"))) << ownPadding.toStdString();
    EXPECT_FALSE(ownPadding.contains(QStringLiteral("padding")));
    EXPECT_FALSE(ownPadding.contains(u'@'));

    EXPECT_EQ(AppStyle::hudButton(u"QToolButton"),
              QStringLiteral("QToolButton { background: rgba(18,22,28,200); border: 1px solid rgba(255, 255, 255, 60);"
                             " border-radius: 6px; }"));
    EXPECT_EQ(AppStyle::hudButton(u"QPushButton", u"color: white;"),
              QStringLiteral("QPushButton { background: rgba(18,22,28,200); border: 1px solid rgba(255, 255, 255, 60);"
                             " border-radius: 6px; color: white; }"));
}

// Style sheets find a role through the palette's table of names: every role of the header must be in it, with
// its own value.
TEST(AppPalette, everyRoleOfTheHeaderHasItsName)
{
    QFile header(QDir::cleanPath(QStringLiteral(VELKOR_TEST_DATA_DIR "/../../../src/platform/app_palette.h")));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    // The digits are compared with QColor::name(), which gives lower case, so the header has to
    // write its hex digits in lower case too.
    static const QRegularExpression declaration(
        QStringLiteral(R"(static constexpr QColor (\w+) = paletteRgb\(0x(\w{6})\);)"));
    int roles = 0;
    for (const QRegularExpressionMatch &match : declaration.globalMatch(text)) {
        ++roles;
        const std::optional<QColor> colour = AppPalette::role(match.capturedView(1));
        ASSERT_TRUE(colour.has_value()) << match.captured(1).toStdString();
        EXPECT_EQ(colour->name(), QStringLiteral("#") + match.captured(2))
            << match.captured(1).toStdString();
    }
    // If the pattern no longer matched the header's declarations, the loop would compare nothing
    // and pass; the count catches that.
    EXPECT_GT(roles, 20);
    EXPECT_FALSE(AppPalette::role(u"gold").has_value());
}
