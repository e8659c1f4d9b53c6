// Free stage names: the counter after a taken name, letter case, and the length limit a package import checks.

#include "qstring_print.h"

#include "stages/free_stage_name.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(FreeStageName, takesTheFirstFreeCounterAfterTheBase)
{
    struct Case {
        const char *name;
        QString base;
        QStringList taken;
        QString opening;
        QString expected;
    };
    // Names are compared without regard to case, while the result keeps the case of the base. The
    // opening is part of the tried name, so "Draw (2)" does not block "Draw (import 2)".
    const QList<Case> cases = {
        {"free name kept", "Draw", {"Other"}, " (", "Draw"},
        {"taken in another case", "Draw", {"DRAW"}, " (", "Draw (2)"},
        {"counter 2 taken too", "Draw", {"draw", "Draw (2)"}, " (", "Draw (3)"},
        {"counter follows the base, not a try", "Draw", {"Draw", "Draw (2)", "Draw (2) (2)"}, " (", "Draw (3)"},
        {"import opening", "Draw", {"Draw", "draw (import 2)"}, " (import ", "Draw (import 3)"},
        {"import of a name saved with a counter", "Draw", {"Draw", "Draw (2)"}, " (import ", "Draw (import 2)"},
    };
    // Streams the case's label, so a failure tells which row of the table it came from.
    for (const Case &c : cases)
        EXPECT_EQ(freeStageName(c.base, c.taken, c.opening), c.expected) << c.name;
}

TEST(FreeStageName, shortensTheBaseSoTheSuffixedNameFits)
{
    const QString longest(160, QLatin1Char('a'));
    EXPECT_EQ(freeStageName(longest, {"x"}, " ("), longest) << "a free name is never cut";

    const QString taken = freeStageName(longest, {longest}, " (");
    EXPECT_EQ(taken.size(), 160);
    // The suffix " (2)" takes 4 characters, so the base is cut to 156 to stay at 160.
    EXPECT_EQ(taken, QString(156, QLatin1Char('a')) + " (2)");

    const QString imported = freeStageName(QString(159, QLatin1Char('b')), {QString(159, QLatin1Char('b'))},
                                           " (import ");
    // The suffix " (import 2)" takes 11 characters, so 149 of the 159 letters remain.
    EXPECT_EQ(imported.size(), 160);
    EXPECT_TRUE(imported.endsWith(" (import 2)"));

    // A cut never leaves half of a character outside the basic plane.
    QString emoji = QString(155, QLatin1Char('c')) + QString::fromUtf8("\xF0\x9F\x8E\xAF") + "ccc";
    // The emoji takes two UTF-16 units, at indices 155 and 156. A plain cut at 156 would keep just
    // the first of them.
    const QString cut = freeStageName(emoji, {emoji}, " (");
    // The result may be shorter than 160, since dropping the whole emoji leaves one unit unused.
    EXPECT_LE(cut.size(), 160);
    EXPECT_FALSE(cut.contains(QChar(0xD83C)) && !cut.contains(QString::fromUtf8("\xF0\x9F\x8E\xAF")));
}

} // namespace
} // namespace velkor
