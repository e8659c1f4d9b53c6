// The texts of a stored run's summary: the two summary lines in Polish and in English, with "—" where there is
// nothing to measure, and the cells of the shot table.

#include "language_scope.h"
#include "qstring_print.h"
#include "records/session_summary.h"
#include "records/training_coach.h"
#include "records_card_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

using test::targetShot;

// Checks the texts of SessionSummary::of without opening a window. stageRun builds runs from shots
// with times chosen by hand; the total time and score are passed in separately and are not derived
// from the shots. One test runs a table of cases over the two summary lines, the other looks at
// the cells and headings of the shot table. Language comes from two places, the flag given to of
// and the current application language, so the second test sets both to match.
SessionRecord stageRun(QList<ShotRow> shots, double totalTime, int score)
{
    SessionRecord made;
    made.id = QStringLiteral("2026-12-14T10:00:00.000");
    made.scenarioName = QStringLiteral("IPSC Short");
    made.shooterName = QStringLiteral("Ala");
    made.totalTime = totalTime;
    made.score = score;
    made.shots = std::move(shots);
    return made;
}

// The name is a label for failure messages; the flag picks the language of both expected lines.
struct LinesCase {
    const char *name;
    SessionRecord made;
    bool polish;
    QString firstLine;
    QString secondLine;
};

TEST(SessionSummary, summaryLinesInBothLanguages)
{
    // The average is (0.85 + 0.55) / 2 = 0.70. The first shot's 1.2 is left out, or it would be
    // 0.87, while the miss still counts with its split. The total of 8.424 is shown as 8.42.
    const SessionRecord three = stageRun({targetShot(1, 1.2, 1.2, 5, "A", 0),
                                          targetShot(2, 2.05, 0.85, 0, "MISS", std::nullopt),
                                          targetShot(3, 2.6, 0.55, 4, "C", 1)},
                                         8.424, 9);
    // With one shot there is a first time but no split, so dashes stand in for the average and the
    // best.
    const SessionRecord single = stageRun({targetShot(1, 1.5, 1.5, 5, "A", 0)}, 3.0, 5);
    // Three shots at the same instant have two real splits of 0. They must show as 0.00, because
    // the dash is kept for having nothing to measure.
    const SessionRecord zeroSplits = stageRun({targetShot(1, 0.9, 0.9, 5, "A", 0), targetShot(2, 0.9, 0.0, 5, "A", 0),
                                               targetShot(3, 0.9, 0.0, 3, "C", 0)},
                                              1.0, 13);
    const std::vector<LinesCase> cases = {
        {"three shots, Polish", three, true, "8.42 s · 9 pkt · 2/3 trafień",
         "Pierwszy: 1.20 s · Średni split: 0.70 s · Najlepszy: 0.55 s"},
        {"three shots, English", three, false, "8.42 s · 9 pts · 2/3 hits",
         "First: 1.20 s · Average split: 0.70 s · Best: 0.55 s"},
        {"one shot: no split to measure", single, true, "3.00 s · 5 pkt · 1/1 trafień",
         "Pierwszy: 1.50 s · Średni split: — s · Najlepszy: — s"},
        {"splits of 0 count", zeroSplits, false, "1.00 s · 13 pts · 3/3 hits",
         "First: 0.90 s · Average split: 0.00 s · Best: 0.00 s"},
        {"no shots", stageRun({}, 0.0, 0), false, "0.00 s · 0 pts · 0/0 hits",
         "First: — s · Average split: — s · Best: — s"},
    };
    for (const LinesCase &c : cases) {
        // Puts the case's name into the message of a failure inside the loop.
        SCOPED_TRACE(c.name);
        const SessionSummary summary = SessionSummary::of(c.made, c.polish);
        EXPECT_EQ(summary.firstLine, c.firstLine);
        EXPECT_EQ(summary.secondLine, c.secondLine);
    }
    // Where the dialog shows 0.00, the coach, which counts positive splits only, has no split at all.
    EXPECT_EQ(TrainingCoach::averageSplit(zeroSplits.shots), 0.0);
}

TEST(SessionSummary, shotTableCellsAndHeadingsInTheCurrentLanguage)
{
    // The last split is 12.5 - 2.05 = 10.45, so the table also meets a time and a split with two
    // digits before the point.
    const SessionRecord made = stageRun({targetShot(1, 1.2, 1.2, 5, "A", 0),
                                         targetShot(2, 2.05, 0.85, 0, "MISS", std::nullopt),
                                         targetShot(3, 12.5, 10.45, 4, "C", 4)},
                                        12.5, 9);
    {
        // The inner braces end this scope before the English one starts, so the two language
        // settings don't overlap.
        test::LanguageScope polish(QLocale::Polish);
        const SessionSummary summary = SessionSummary::of(made, true);
        EXPECT_EQ(summary.columns, (QStringList{"#", "Czas", "Split", "Cel", "Strefa", "Punkty"}));
        // Guards the three row lookups that follow.
        ASSERT_EQ(summary.rows.size(), 3);
        // Target 0 is shown as 1, and the first shot's split as a dash although 1.2 is stored.
        EXPECT_EQ(summary.rows[0], (QStringList{"1", "1.20 s", "—", "1", "A", "5"}));
        // The dash here stands for a missing target; the split of a miss is shown as usual.
        EXPECT_EQ(summary.rows[1], (QStringList{"2", "2.05 s", "0.85 s", "—", "MISS", "0"}));
        EXPECT_EQ(summary.rows[2], (QStringList{"3", "12.50 s", "10.45 s", "5", "C", "4"}));
    }
    {
        // The headings follow the literal table; the summary's own words follow the `polish` switch.
        test::LanguageScope english(QLocale::English);
        const SessionSummary summary = SessionSummary::of(made, false);
        EXPECT_EQ(summary.columns, (QStringList{"#", "Time", "Split", "Goal", "Zone", "Points"}));
    }
}

} // namespace
} // namespace velkor
