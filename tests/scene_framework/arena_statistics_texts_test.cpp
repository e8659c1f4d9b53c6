/*
 * Checks the Polish and English texts that describe arena sessions: durations, dates, status, the
 * summary of a day and the entries of the list and the drop-down. Sessions are built in memory and
 * passed straight to the text functions, so neither a window nor a store is involved. The day
 * summary takes the number of unreadable files and a flag for English, while the entry texts take
 * a localization object.
 */
#include "scene_framework/arena_statistics_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/qstring_print.h"
#include "statistics_fixtures.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

using test::en;
using test::pl;

// `count` shots of which the first `hits` hit a target, over `duration` seconds.
ArenaSession dayRun(const QString &id, int count, int hits, double duration, const QString &status)
{
    // Shot i is fired at 1.0 + i seconds, whatever the duration. The duration is passed on
    // separately and feeds the minutes of the summary.
    std::vector<double> times;
    std::vector<std::optional<int>> targets;
    for (int i = 0; i < count; ++i) {
        times.push_back(1.0 + i);
        // Hits go round targets 0 to 5, so a seventh hit would land on target 0 again. An empty
        // target stands for a miss.
        targets.push_back(i < hits ? std::optional<int>(i % 6) : std::nullopt);
    }
    return test::sessionOf({.id = id, .status = status, .duration = duration, .shots = test::shotsAt(times, targets)});
}

TEST(ArenaStatisticsTexts, secondsStatusAndDate)
{
    EXPECT_EQ(seconds(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(seconds(2.5), QStringLiteral("2.50 s"));
    // 0.125 has an exact binary form, so this is a true tie between 0.12 and 0.13, and it must
    // round up.
    EXPECT_EQ(seconds(0.125), QStringLiteral("0.13 s"));
    // Durations above a minute stay in seconds.
    EXPECT_EQ(seconds(61.0), QStringLiteral("61.00 s"));
    EXPECT_EQ(sessionDate(test::localTime(2025, 3, 5, 7, 4, 3)), QStringLiteral("05.03.2025  07:04:03"));
    EXPECT_EQ(sessionDate(test::localTime(2025, 1, 31, 14, 5, 9)), QStringLiteral("31.01.2025  14:05:09"));

    EXPECT_EQ(sessionStatus(dayRun("a", 1, 1, 2, "complete")), QStringLiteral("Ukończona"));
    EXPECT_EQ(sessionStatus(dayRun("a", 1, 1, 2, "interrupted")), QStringLiteral("Nieukończona"));
    // An active run, like an interrupted one, is shown as not completed.
    EXPECT_EQ(sessionStatus(dayRun("a", 1, 1, 2, "active")), QStringLiteral("Nieukończona"));
}

TEST(ArenaStatisticsTexts, daySummaryCountsRunsShotsMinutesAndHitRate)
{
    // The totals are 10 + 5 = 15 shots, 6 + 3 = 9 hits and 45 + 75 = 120 seconds, which gives 9 /
    // 15 = 60.0% and 2.0 minutes. One of the two runs is complete.
    const std::vector<ArenaSession> day = {dayRun("a", 10, 6, 45, "complete"), dayRun("b", 5, 3, 75, "interrupted")};
    // With no unreadable files the last part of the line is left out entirely.
    EXPECT_EQ(historyDaySummary(day, 0, false),
              QStringLiteral("2 serie  •  1 ukończona  •  15 strzałów  •  2.0 min  •  60.0% trafień"));
    EXPECT_EQ(historyDaySummary(day, 0, true),
              QStringLiteral("2 runs  •  1 completed  •  15 shots  •  2.0 min  •  60.0% hits"));
    EXPECT_EQ(historyDaySummary(day, 3, false),
              QStringLiteral("2 serie  •  1 ukończona  •  15 strzałów  •  2.0 min  •  60.0% trafień  •  3 plików nie "
                             "udało się odczytać"));
    EXPECT_TRUE(historyDaySummary(day, 1, true).endsWith(QStringLiteral("60.0% hits  •  1 unreadable file")));

    // Runs without shots: no division by zero.
    const std::vector<ArenaSession> empty = {test::sessionOf({.id = "c", .duration = 12})};
    // The 12 seconds still count as 0.2 minutes, and the hit rate is given as 0.0%.
    EXPECT_EQ(historyDaySummary(empty, 0, false),
              QStringLiteral("1 seria  •  1 ukończona  •  0 strzałów  •  0.2 min  •  0.0% trafień"));
}

// Every count in the line takes the form of its noun for that number, in Polish and in English.
TEST(ArenaStatisticsTexts, daySummaryCountsTakeTheFormOfTheirNumber)
{
    // The counts cover the Polish plural forms: 1 is singular, 3 and 22 take the form for few, 5
    // and 12 the form for many. 12 and 22 both end in 2 but differ, so a rule based on the last
    // digit alone would fail. The file noun has the same form for every count here except 1.
    const struct {
        int runs;
        const char *polish;
        const char *english;
    } rows[] = {
        {1, "1 seria  •  1 ukończona  •  1 strzał  •  0.1 min  •  100.0% trafień  •  1 pliku nie udało się odczytać",
         "1 run  •  1 completed  •  1 shot  •  0.1 min  •  100.0% hits  •  1 unreadable file"},
        {3, "3 serie  •  3 ukończone  •  3 strzały  •  0.3 min  •  100.0% trafień  •  3 plików nie udało się odczytać",
         "3 runs  •  3 completed  •  3 shots  •  0.3 min  •  100.0% hits  •  3 unreadable files"},
        {5, "5 serii  •  5 ukończonych  •  5 strzałów  •  0.5 min  •  100.0% trafień  •  5 plików nie udało się "
            "odczytać",
         "5 runs  •  5 completed  •  5 shots  •  0.5 min  •  100.0% hits  •  5 unreadable files"},
        {12, "12 serii  •  12 ukończonych  •  12 strzałów  •  1.2 min  •  100.0% trafień  •  12 plików nie udało się "
             "odczytać",
         "12 runs  •  12 completed  •  12 shots  •  1.2 min  •  100.0% hits  •  12 unreadable files"},
        {22, "22 serie  •  22 ukończone  •  22 strzały  •  2.2 min  •  100.0% trafień  •  22 plików nie udało się "
             "odczytać",
         "22 runs  •  22 completed  •  22 shots  •  2.2 min  •  100.0% hits  •  22 unreadable files"},
    };
    for (const auto &row : rows) {
        // Adds the count to failure messages, since the rows share the same assertions.
        SCOPED_TRACE(row.runs);
        std::vector<ArenaSession> day; // complete runs of one hit each, six seconds long
        for (int i = 0; i < row.runs; ++i)
            day.push_back(dayRun(QStringLiteral("r%1").arg(i), 1, 1, 6, QStringLiteral("complete")));
        // The row's number serves as runs, completed runs, shots and unreadable files at once, so
        // one line tests each noun with it. At six seconds a run, 22 runs make 132 seconds, or 2.2
        // minutes.
        EXPECT_EQ(historyDaySummary(day, row.runs, false), QString::fromUtf8(row.polish));
        EXPECT_EQ(historyDaySummary(day, row.runs, true), QString::fromUtf8(row.english));
    }
}

TEST(ArenaStatisticsTexts, listAndPickerEntries)
{
    const ArenaSession run = test::steelSession();
    EXPECT_EQ(historyListEntryDetails(&pl, run),
              QStringLiteral("Wahadło / tempo 1.5x / laser\n5/6 celów • 4.90 s • Ukończona"));
    EXPECT_EQ(historyListEntryDetails(&en, run),
              QStringLiteral("Pendulum / speed 1.5x / laser\n5/6 targets • 4.90 s • Completed"));
    // The drop-down entry fits on one line: it starts with the date and leaves out the laser part
    // and the status, which the two-line list entry shows.
    EXPECT_EQ(historyPickerEntryText(&pl, run),
              QStringLiteral("05.03.2026  12:00:00 • Wahadło / tempo 1.5x • 4.90 s • 5/6 celów"));
}

} // namespace
