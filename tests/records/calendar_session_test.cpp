// The training history's entries: how stage records and scene sessions merge, filter by day and add up, and the
// texts of the summary line, the entry rows and the empty list.

#include "language_scope.h"
#include "qstring_print.h"
#include "records/calendar_session.h"
#include "records_card_data.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::localTime;
using test::sceneSession;
using test::stageRecord;

// Folds each entry into one text, title@clock, so a single list comparison checks order, kind and
// local time together.
QStringList titlesOf(const std::vector<CalendarSession> &entries)
{
    QStringList titles;
    for (const CalendarSession &entry : entries)
        titles << entry.title() + QLatin1Char('@') + calendarEntryClock(entry);
    return titles;
}

TEST(CalendarSessionTest, recordsAndSceneSessionsMergeLatestFirstAndFilterByLocalDay)
{
    // Both inputs are already latest first, but their times interleave: 11:05 scene, 09:30 record,
    // 07:45 scene the day before, 18:00 record two days before. Putting one list after the other
    // would fail the expected order.
    QList<SessionRecord> records{stageRecord("Ala", 10, 5.0, localTime(2026, 12, 14, 9, 30)),
                                 stageRecord("Ola", 12, 6.0, localTime(2026, 12, 12, 18, 0))};
    // A scenario name of its own shows that a record's title comes from the record, while scene
    // sessions share the title Steel Arena.
    records[1].scenarioName = QStringLiteral("El Presidente");
    const std::vector<ArenaSession> scenes{sceneSession("a1", localTime(2026, 12, 14, 11, 5), 4, 20.0),
                                           sceneSession("a2", localTime(2026, 12, 13, 7, 45), 2, 10.0)};

    const std::vector<CalendarSession> entries = mergeCalendarSessions(records, scenes);
    EXPECT_EQ(titlesOf(entries), (QStringList{"Steel Arena@11:05", "IPSC Short@09:30", "Steel Arena@07:45",
                                               "El Presidente@18:00"}));

    // The filter keeps the merged order, so the 11:05 scene still stands above the 09:30 record.
    const std::vector<CalendarSession> day = entriesOfDay(entries, QDate(2026, 12, 14));
    EXPECT_EQ(titlesOf(day), (QStringList{"Steel Arena@11:05", "IPSC Short@09:30"}));
    // A day without entries gives an empty list, while no day at all means no filter and returns
    // all four.
    EXPECT_TRUE(entriesOfDay(entries, QDate(2026, 12, 1)).empty());
    EXPECT_EQ(entriesOfDay(entries, std::nullopt).size(), 4u);
}

TEST(CalendarSessionTest, eachKindGivesItsOwnFigures)
{
    // The arguments give score 7, 12.5 seconds, 10 shots and 7 hits; a legacy entry must pass the
    // last three on unchanged.
    const CalendarSession record = CalendarSession::legacy(stageRecord("Ala", 7, 12.5, localTime(2026, 12, 14, 9, 0), 10, 7));
    EXPECT_EQ(record.shots(), 10);
    EXPECT_EQ(record.hits(), 7);
    EXPECT_DOUBLE_EQ(record.duration(), 12.5);

    // Only the shot count 5 and the time 31.25 are passed in; the 3 hits come from the session the
    // helper builds.
    const CalendarSession scene = CalendarSession::arena(sceneSession("s", localTime(2026, 12, 14, 10, 0), 5, 31.25));
    EXPECT_EQ(scene.shots(), 5);
    EXPECT_EQ(scene.hits(), 3);
    EXPECT_DOUBLE_EQ(scene.duration(), 31.25);
    EXPECT_EQ(scene.time(), localTime(2026, 12, 14, 10, 0));

    // The flag picks the language, true for English. Seconds keep two decimals, so 12.5 reads
    // 12.50.
    EXPECT_EQ(calendarEntryFigures(record, false), "10 strzałów • 7 trafień • 12.50 s");
    EXPECT_EQ(calendarEntryFigures(scene, true), "5 shots • 3 hits • 31.25 s");
}

TEST(CalendarSessionTest, recordSummaryNamesShooterScoreAndTranslatedStatus)
{
    // A record still marked active and one marked interrupted must read the same, so only the
    // status differs between the two copies.
    SessionRecord active = stageRecord("Ala", 45, 10.0, localTime(2026, 12, 14, 9, 0));
    active.status = QStringLiteral("active");
    SessionRecord interrupted = active;
    interrupted.status = QStringLiteral("interrupted");
    // Keeps the status the helper sets, which has to read as completed.
    const SessionRecord complete = stageRecord("Ala", 45, 10.0, localTime(2026, 12, 14, 9, 0));

    EXPECT_EQ(sessionStatusLabel(active), "Przerwana");
    EXPECT_EQ(sessionStatusLabel(interrupted), "Przerwana");
    EXPECT_EQ(sessionStatusLabel(complete), "Zakończona");

    EXPECT_EQ(CalendarSession::legacy(active).summary(AppLocalizations::polish()), "Ala • 45 pkt • Przerwana");
    // The English status word itself is not pinned: the prefix fixes shooter, score and unit, and
    // the inequality below rules out the Polish word.
    const QString english = CalendarSession::legacy(complete).summary(AppLocalizations::english());
    EXPECT_TRUE(english.startsWith("Ala • 45 pts • ")) << english.toStdString();
    EXPECT_NE(english, "Ala • 45 pts • Zakończona"); // the status is translated
}

TEST(CalendarSessionTest, summaryLineAddsUpTheShownEntries)
{
    // An empty list still gives a full line of zeros, with the minutes at one decimal.
    EXPECT_EQ(calendarSummaryLine(CalendarSums::of({}), false), "0 serii • 0 strzałów • 0 trafień • 0.0 min");

    // The sums cross both kinds of entry: 10 + 5 shots, 7 + 3 hits, and 30 + 63 = 93 seconds,
    // which is 1.55 minutes and reads 1.6.
    const std::vector<CalendarSession> entries{
        CalendarSession::legacy(stageRecord("Ala", 7, 30.0, localTime(2026, 12, 14, 9, 0), 10, 7)),
        CalendarSession::arena(sceneSession("s", localTime(2026, 12, 14, 10, 0), 5, 63.0))};
    const CalendarSums sums = CalendarSums::of(entries);
    EXPECT_EQ(sums.count, 2);
    EXPECT_EQ(calendarSummaryLine(sums, false), "2 serie • 15 strzałów • 10 trafień • 1.6 min");
    EXPECT_EQ(calendarSummaryLine(sums, true), "2 runs • 15 shots • 10 hits • 1.6 min");
}

// Each count of the summary line takes the noun form that fits it: one, few (last digit 2-4 outside 12-14) and
// many in Polish, one and other in English.
TEST(CalendarSessionTest, eachCountOfTheSummaryTakesTheNounFormThatFitsIt)
{
    struct Case {
        bool english;
        int count;
        const char *expected;
    };
    // The Polish rows sit at the edges of the rule: 21 takes the many form although it ends in 1,
    // 112 ends in 2 but counts as a teen, and 124 is back to the few form.
    const Case cases[] = {
        {false, 0, "0 serii • 0 strzałów • 0 trafień"},
        {false, 1, "1 seria • 1 strzał • 1 trafienie"},
        {false, 2, "2 serie • 2 strzały • 2 trafienia"},
        {false, 4, "4 serie • 4 strzały • 4 trafienia"},
        {false, 5, "5 serii • 5 strzałów • 5 trafień"},
        {false, 12, "12 serii • 12 strzałów • 12 trafień"},
        {false, 14, "14 serii • 14 strzałów • 14 trafień"},
        {false, 21, "21 serii • 21 strzałów • 21 trafień"},
        {false, 22, "22 serie • 22 strzały • 22 trafienia"},
        {false, 112, "112 serii • 112 strzałów • 112 trafień"},
        {false, 124, "124 serie • 124 strzały • 124 trafienia"},
        {true, 0, "0 runs • 0 shots • 0 hits"},
        {true, 1, "1 run • 1 shot • 1 hit"},
        {true, 2, "2 runs • 2 shots • 2 hits"},
        {true, 11, "11 runs • 11 shots • 11 hits"},
    };
    for (const Case &each : cases) {
        CalendarSums sums;
        // One number goes into all three counts, so each row checks three nouns at once. The
        // duration stays unset, hence the fixed 0.0 min at the end.
        sums.count = sums.shots = sums.hits = each.count;
        EXPECT_EQ(calendarSummaryLine(sums, each.english), QString::fromUtf8(each.expected) + " • 0.0 min")
            << (each.english ? "en " : "pl ") << each.count;
    }

    // A single entry's line needs the singular forms too, here for one shot and one hit.
    const CalendarSession one =
        CalendarSession::legacy(stageRecord("Ala", 7, 2.0, localTime(2026, 12, 14, 9, 0), 1, 1));
    EXPECT_EQ(calendarEntryFigures(one, false), "1 strzał • 1 trafienie • 2.00 s");
    EXPECT_EQ(calendarEntryFigures(one, true), "1 shot • 1 hit • 2.00 s");
}

TEST(CalendarSessionTest, dayHeadingsStandAboveTheFirstEntryOfEachLocalDay)
{
    // The two records are two minutes apart but on different local days, so a heading depends on
    // the calendar date and not on the time between entries. The noon session sorts last.
    const std::vector<CalendarSession> entries = mergeCalendarSessions(
        {stageRecord("Ala", 1, 1.0, localTime(2026, 12, 14, 0, 1)), stageRecord("Ala", 1, 1.0, localTime(2026, 12, 13, 23, 59))},
        {sceneSession("s", localTime(2026, 12, 13, 12, 0), 1, 1.0)});
    // Stops the test here if the merge lost an entry, since the checks below index up to 2.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(startsCalendarDay(entries, 0));
    EXPECT_TRUE(startsCalendarDay(entries, 1)); // 23:59 the day before 00:01
    EXPECT_FALSE(startsCalendarDay(entries, 2)); // a scene session on the same day as the record above it
}

TEST(CalendarSessionTest, titleAndEmptyTextFollowTheSelection)
{
    // Without a day the title names all days; with one, day and month are padded to two digits, so
    // 5 March reads 05.03.2026.
    EXPECT_EQ(calendarTitle(std::nullopt), "Kalendarz • wszystkie dni");
    EXPECT_EQ(calendarTitle(QDate(2026, 3, 5)), "Kalendarz • 05.03.2026");
    // While loading, the selected day makes no difference. Once loaded, the text tells an empty
    // history from an empty day.
    EXPECT_EQ(calendarEmptyText(true, std::nullopt), "Wczytywanie historii…");
    EXPECT_EQ(calendarEmptyText(true, QDate(2026, 3, 5)), "Wczytywanie historii…");
    EXPECT_EQ(calendarEmptyText(false, std::nullopt), "Brak zapisanych treningów.");
    EXPECT_EQ(calendarEmptyText(false, QDate(2026, 3, 5)), "Brak treningów w wybranym dniu.");
}

} // namespace
} // namespace velkor
