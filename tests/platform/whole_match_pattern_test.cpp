#include "platform/whole_match_pattern.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(WholeMatchPattern, matchesOnlyTheWholeText)
{
    struct Case {
        const char *pattern;
        const char *text;
        bool matches;
    };
    const Case cases[] = {
        {"[0-9a-z_-]+", "abc", true},
        {"[0-9a-z_-]+", "abc\n", false}, // "$" alone would let this through
        {"[0-9a-z_-]+", "\nabc", false},
        {"[0-9a-z_-]+", "abc\r\n", false},
        {"[0-9a-z_-]+", "ab c", false},
        {"[0-9a-z_-]+", "", false},
        // Alternatives are anchored as a whole, not only the first at the start and the last at the end.
        {"a|b", "a", true},
        {"a|b", "ab", false},
        {"a|b", "xb", false},
        {"a|b", "ax", false},
        {"(.+) m", "12 m", true},
        {"(.+) m", "12 m\n", false},
        {"(.+) m", "1\n2 m", false},
    };
    for (const Case &c : cases) {
        const QRegularExpression pattern = wholeMatchPattern(QString::fromUtf8(c.pattern));
        EXPECT_TRUE(pattern.isValid()) << c.pattern;
        EXPECT_EQ(pattern.match(QString::fromUtf8(c.text)).hasMatch(), c.matches)
            << c.pattern << " on " << QString::fromUtf8(c.text).toUtf8().toPercentEncoding().constData();
    }
    EXPECT_EQ(wholeMatchPattern("(\\d+) shots").match("12 shots").captured(1), "12");
}
