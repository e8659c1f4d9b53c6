/*
 * Checks countWithNoun, which puts a number in front of the noun form that fits it, in Polish when
 * the last argument is false and in English when it is true. One table runs the same counts
 * through several nouns, since a noun may use one word for two of its forms. Single checks after
 * it cover phrases and nouns that the table leaves out.
 */
#include "l10n/count_nouns.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// Polish takes the "few" form for a last digit of 2 to 4 except in 12 to 14, the "one" form for 1 alone and the
// "many" form for the rest; English the singular for 1 alone.
TEST(CountNouns, eachCountTakesItsFormInBothLanguages)
{
    // The counts sit on the edges of the rule. 22 takes "serie" but 12 takes "serii", though both
    // end in 2, and 112 against 122 shows that the last two digits decide for larger numbers too.
    // 21 ends in 1 and still takes "serii".
    const struct {
        int count;
        // The opponents noun has the same word for "few" and "many": 2 and 5 both give
        // "przeciwników", and only 1 differs.
        const char *runs, *shots, *seconds, *opponents, *completed, *englishShots;
    } rows[] = {
        {0, "0 serii", "0 strzałów", "0 sekund", "0 przeciwników", "0 ukończonych", "0 shots"},
        {1, "1 seria", "1 strzał", "1 sekunda", "1 przeciwnik", "1 ukończona", "1 shot"},
        {2, "2 serie", "2 strzały", "2 sekundy", "2 przeciwników", "2 ukończone", "2 shots"},
        {4, "4 serie", "4 strzały", "4 sekundy", "4 przeciwników", "4 ukończone", "4 shots"},
        {5, "5 serii", "5 strzałów", "5 sekund", "5 przeciwników", "5 ukończonych", "5 shots"},
        {11, "11 serii", "11 strzałów", "11 sekund", "11 przeciwników", "11 ukończonych", "11 shots"},
        {12, "12 serii", "12 strzałów", "12 sekund", "12 przeciwników", "12 ukończonych", "12 shots"},
        {14, "14 serii", "14 strzałów", "14 sekund", "14 przeciwników", "14 ukończonych", "14 shots"},
        {21, "21 serii", "21 strzałów", "21 sekund", "21 przeciwników", "21 ukończonych", "21 shots"},
        {22, "22 serie", "22 strzały", "22 sekundy", "22 przeciwników", "22 ukończone", "22 shots"},
        {24, "24 serie", "24 strzały", "24 sekundy", "24 przeciwników", "24 ukończone", "24 shots"},
        {25, "25 serii", "25 strzałów", "25 sekund", "25 przeciwników", "25 ukończonych", "25 shots"},
        {112, "112 serii", "112 strzałów", "112 sekund", "112 przeciwników", "112 ukończonych", "112 shots"},
        {122, "122 serie", "122 strzały", "122 sekundy", "122 przeciwników", "122 ukończone", "122 shots"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        // The table holds narrow strings with Polish letters, so they are decoded as UTF-8 before
        // comparing.
        EXPECT_EQ(countWithNoun(row.count, runsNoun, false), QString::fromUtf8(row.runs));
        EXPECT_EQ(countWithNoun(row.count, shotsNoun, false), QString::fromUtf8(row.shots));
        EXPECT_EQ(countWithNoun(row.count, secondsNoun, false), QString::fromUtf8(row.seconds));
        EXPECT_EQ(countWithNoun(row.count, opponentsNoun, false), QString::fromUtf8(row.opponents));
        EXPECT_EQ(countWithNoun(row.count, completedRunsNoun, false), QString::fromUtf8(row.completed));
        // In English 21 must stay plural, as must 0.
        EXPECT_EQ(countWithNoun(row.count, shotsNoun, true), QString::fromUtf8(row.englishShots));
    }
    // Words that do not change in English keep their one form.
    EXPECT_EQ(countWithNoun(1, completedRunsNoun, true), QStringLiteral("1 completed"));
    EXPECT_EQ(countWithNoun(1, unreadableFilesNoun, true), QStringLiteral("1 unreadable file"));
    EXPECT_EQ(countWithNoun(1, unreadableFilesNoun, false), QStringLiteral("1 pliku nie udało się odczytać"));
    // 3 would call for the "few" form, yet this phrase uses "plików" there; only the word after
    // the number varies, not the rest of the phrase.
    EXPECT_EQ(countWithNoun(3, unreadableFilesNoun, false), QStringLiteral("3 plików nie udało się odczytać"));
}

} // namespace
