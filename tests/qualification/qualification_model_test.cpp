/*
 * Checks how a qualification run moves through its stages, scores its shots and is written out as
 * a session. The tests set the time by hand: beginOnSignal() starts a stage from its briefing,
 * advanceTo() moves the stage clock, shoot() records a shot at the current clock value, and
 * reaching the limit closes the stage into a record. nextStage() then leads from review to the
 * next briefing, while the last stage ends the run. The snapshot tests stop in the middle of a
 * third stage, so that finished and running stages are checked side by side.
 */
#include "qualification/qualification_model.h"

#include "l10n/qstring_print.h"
#include "qualification_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace velkor;
using test::belowOutline;
using test::insideOutline;
using test::playCourse;
using test::playStage;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const QString mouse = QStringLiteral("mouse");

// Collects the keys in the order the object yields them. The lists compared with it below are not
// alphabetical, so those tests hold only while Json keeps the order in which keys were written.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Reads the outcome as stored in the course map, not as the model computes it, so a test can check
// that the two agree. The session must have a course map.
QString courseOutcome(const ArenaSession &session)
{
    return fromUtf8(session.course()->at("outcome").get<std::string>());
}

} // namespace

// The constant for points per hit, the stage table and the model's maximum must agree: 50 rounds
// at 2 points each make 100. Changing the rounds of one stage breaks this unless another stage
// makes up for it.
TEST(QualificationCourse, holdsFiftyRoundsForAHundredPoints)
{
    int rounds = 0;
    for (const QualificationStage &stage : qualificationCourse())
        rounds += stage.rounds;
    EXPECT_EQ(rounds, 50);
    EXPECT_EQ(rounds * QualificationModel::pointsPerHit, 100);
    EXPECT_EQ(QualificationModel(TrainingTimerSettings{}, 1).maximumPoints(), 100);
}

TEST(QualificationCourse, distanceLabelsGiveYardsAndMetresWithTwoDecimals)
{
    // A yard is 0.9144 m. Stage 7 shows the rounding: 15 yd is 13.716 m and reads 13.72. Stage 4
    // shows that the trailing zero stays: 6.4008 m reads 6.40.
    const std::vector<std::pair<int, const char *>> cases{
        {0, "3 yd / 2.74 m"}, {1, "5 yd / 4.57 m"}, {4, "7 yd / 6.40 m"}, {7, "15 yd / 13.72 m"}, {9, "25 yd / 22.86 m"}};
    for (const auto &[index, label] : cases)
        EXPECT_EQ(qualificationCourse()[index].distanceLabel(), QString::fromUtf8(label)) << index;
}

TEST(QualificationModel, aShotAtTheLimitIsRefusedAndOneJustBeforeItKeepsItsTime)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    EXPECT_FALSE(model.shoot(insideOutline, mouse)) << "briefing takes no shots";
    model.beginOnSignal();
    const double limit = model.stage().limit;
    // One microsecond before the limit still counts as inside the stage. The recorded time is
    // compared exactly, so the model must store the clock value as given, without rounding.
    model.advanceTo(limit - 1e-6);
    ASSERT_TRUE(model.shoot(insideOutline, mouse));
    EXPECT_EQ(model.shots().back().time, limit - 1e-6);
    EXPECT_EQ(model.phase(), QualificationPhase::running);

    // The limit itself is already outside: reaching it closes the stage, and the phase change is
    // what makes the next shot refused. The refused shot leaves no trace, so the count stays at
    // one.
    model.advanceTo(limit);
    EXPECT_EQ(model.phase(), QualificationPhase::review);
    EXPECT_EQ(model.clock(), limit);
    EXPECT_FALSE(model.shoot(insideOutline, mouse));
    EXPECT_EQ(model.shots().size(), 1u);
}

TEST(QualificationModel, onlyTheStageQuotaScoresAndTheRestIsExtra)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    // Stage 0 has a quota of six rounds, so seven hits leave one over. The six score 2 points
    // each, 12 in all, and the seventh is kept with its number but gets neither points nor a
    // target, although it lies inside the outline.
    playStage(model, 7, 0);
    ASSERT_EQ(model.shots().size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model.shots()[i].points, 2) << i;
        EXPECT_EQ(model.shots()[i].target, 0) << i;
    }
    const ArenaShot &seventh = model.shots()[6];
    EXPECT_EQ(seventh.points, 0);
    EXPECT_FALSE(seventh.target.has_value());
    EXPECT_EQ(seventh.number, 7);

    ASSERT_EQ(model.stages().size(), 1u);
    const QualificationStageRecord &record = model.stages()[0];
    EXPECT_EQ(record.points, 12);
    EXPECT_EQ(record.extra, 1);
    // Missing rounds do not go negative when more shots are fired than the quota asks for; the
    // surplus is counted in extra alone.
    EXPECT_EQ(record.missing, 0);
    EXPECT_EQ(model.extras(), 1);
}

// The split is the time since the previous shot of the stage, here 1.25 - 0.5 = 0.75 s. The first
// shot has none, which is an empty value and not zero. The coordinates are kept as passed, even
// outside the 0 to 1 range.
TEST(QualificationModel, shotsCarryTheirBoardPointStageTimeAndSplit)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.beginOnSignal();
    model.advanceTo(0.5);
    ASSERT_TRUE(model.shoot(insideOutline, QStringLiteral("laser")));
    model.advanceTo(1.25);
    ASSERT_TRUE(model.shoot({1.4, -0.2}, mouse)) << "a shot off the board is recorded as a miss";

    const ArenaShot &first = model.shots()[0];
    EXPECT_EQ(first.x, 0.5);
    EXPECT_EQ(first.y, 0.4);
    EXPECT_EQ(first.time, 0.5);
    EXPECT_FALSE(first.split.has_value());
    EXPECT_EQ(first.source, QStringLiteral("laser"));
    EXPECT_FALSE(first.reactionTime.has_value());

    const ArenaShot &second = model.shots()[1];
    EXPECT_EQ(second.x, 1.4);
    EXPECT_EQ(second.points, 0);
    EXPECT_EQ(second.number, 2);
    EXPECT_DOUBLE_EQ(*second.split, 0.75);
}

TEST(QualificationModel, refusesShotsWithoutAPositionAndIgnoresClockValuesThatAreNotTimes)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.beginOnSignal();
    model.advanceTo(2);
    // One bad coordinate is enough for a refusal, whichever axis it is on. This differs from a
    // finite point off the board, which is accepted and recorded as a miss.
    for (const QPointF point : {QPointF(notANumber, 0.4), QPointF(0.5, inf), QPointF(-inf, notANumber)})
        EXPECT_FALSE(model.shoot(point, mouse));
    EXPECT_TRUE(model.shots().empty());

    model.advanceTo(notANumber);
    model.advanceTo(inf); // not finite: ignored, so it does not end the stage
    EXPECT_EQ(model.phase(), QualificationPhase::running);
    // A finite time earlier than the current one is ignored as well, so the clock stays at 2 and
    // later shots cannot get a time before an earlier one.
    model.advanceTo(1);
    EXPECT_EQ(model.clock(), 2) << "the stage clock never runs back";
}

TEST(QualificationModel, aStageWithoutShotsEndsAtItsLimitWithEveryRoundMissing)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.beginOnSignal();
    // The jump goes far past the 6 s limit in a single step. The record must still hold 6 and not
    // 100, since the caller may report time at coarse intervals.
    model.advanceTo(100);
    ASSERT_EQ(model.stages().size(), 1u);
    const QualificationStageRecord &record = model.stages()[0];
    EXPECT_EQ(record.duration, 6) << "the clock stops at the limit";
    EXPECT_EQ(record.points, 0);
    EXPECT_EQ(record.missing, 6);
    EXPECT_EQ(record.extra, 0);
    EXPECT_TRUE(record.shots.empty());
    EXPECT_FALSE(record.interrupted);
    EXPECT_EQ(model.totalPoints(), 0);
}

TEST(QualificationModel, theStagesFollowOneAnotherThroughReviewToCompletion)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.nextStage(); // outside review: nothing
    EXPECT_EQ(model.stageIndex(), 0);
    // Each stage is played with one hit. The first nine stop in review and need nextStage(); the
    // tenth goes straight to complete, which is why the review checks skip the last index. Ten
    // hits at 2 points give the 20 checked below.
    for (int index = 0; index < qualificationStageCount; ++index) {
        EXPECT_EQ(model.phase(), QualificationPhase::briefing);
        EXPECT_EQ(model.stageIndex(), index);
        playStage(model, 1, 0);
        if (index < qualificationStageCount - 1) {
            EXPECT_EQ(model.phase(), QualificationPhase::review);
            EXPECT_EQ(model.shots().size(), 1u) << "the holes stay during review";
            model.beginOnSignal(); // outside briefing: nothing
            EXPECT_EQ(model.phase(), QualificationPhase::review);
            model.nextStage();
            // The shots and the clock are cleared on leaving review and not on the next start
            // signal, so the new briefing already shows an empty board.
            EXPECT_TRUE(model.shots().empty());
            EXPECT_EQ(model.clock(), 0);
        }
    }
    EXPECT_EQ(model.phase(), QualificationPhase::complete);
    EXPECT_EQ(model.stages().size(), 10u);
    EXPECT_EQ(model.totalPoints(), 20);
    model.nextStage();
    model.interrupt();
    EXPECT_EQ(model.phase(), QualificationPhase::complete) << "complete is final";
}

// In review the shots are still on the board and the stage already has its record. Adding both
// would give 8 points here; the total must stay at the 4 that the two hits scored.
TEST(QualificationModel, inReviewTheTotalCountsTheFinishedStageOnce)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.beginOnSignal();
    model.advanceTo(1);
    model.shoot(insideOutline, mouse);
    model.shoot(insideOutline, mouse);
    EXPECT_EQ(model.totalPoints(), 4) << "the running stage counts";
    model.advanceTo(6);
    ASSERT_EQ(model.phase(), QualificationPhase::review);
    EXPECT_EQ(model.totalPoints(), 4);
}

TEST(QualificationModel, outcomeOfACompletedCourse)
{
    struct Case {
        const char *what;
        int points;
        bool confirmed;
        std::optional<int> extraInStage;
        double scale;
        const char *outcome;
    };
    // The cases fix which rule wins: a changed scale beats extra shots, extra shots beat a missing
    // confirmation, and only a confirmed run is measured against the thresholds. Hits are worth 2
    // points, so 88 and 78 are the highest totals below the 90 and 80 marks.
    const std::vector<Case> cases{
        {"90 unconfirmed", 90, false, {}, 1, "WYNIK STRZELECKI • PROCEDURY NIEPOTWIERDZONE"},
        {"90 confirmed", 90, true, {}, 1, "PRÓG 90% OSIĄGNIĘTY"},
        {"100 confirmed", 100, true, {}, 1, "PRÓG 90% OSIĄGNIĘTY"},
        {"88 confirmed", 88, true, {}, 1, "PRÓG 80% OSIĄGNIĘTY"},
        {"80 confirmed", 80, true, {}, 1, "PRÓG 80% OSIĄGNIĘTY"},
        {"78 confirmed", 78, true, {}, 1, "PONIŻEJ PROGU 80%"},
        {"100 with an extra shot", 100, true, 4, 1, "POZA STANDARDEM — NADMIAR STRZAŁÓW"},
        {"extra and unconfirmed", 60, false, 0, 1, "POZA STANDARDEM — NADMIAR STRZAŁÓW"},
        {"scale 0.8", 100, true, 4, 0.8, "TRENING ZE ZMIENIONĄ SKALĄ"},
        {"scale 1.25", 40, false, {}, 1.25, "TRENING ZE ZMIENIONĄ SKALĄ"},
    };
    for (const Case &c : cases) {
        QualificationModel model(TrainingTimerSettings{}, c.scale);
        playCourse(model, c.points, c.extraInStage);
        ASSERT_EQ(model.phase(), QualificationPhase::complete) << c.what;
        EXPECT_EQ(model.totalPoints(), c.points) << c.what;
        // Confirmation is set after the course has ended and is read when the outcome is asked
        // for, so the model and a snapshot taken afterwards must both show it.
        model.setProceduresConfirmed(c.confirmed);
        EXPECT_EQ(model.outcome(), QString::fromUtf8(c.outcome)) << c.what;
        EXPECT_EQ(courseOutcome(model.snapshot()), QString::fromUtf8(c.outcome)) << c.what;
    }
}

// The scale of 0.8 is chosen on purpose: being unfinished or interrupted takes precedence over the
// changed scale, which decides the outcome only once the run is complete.
TEST(QualificationModel, outcomeBeforeTheEndSaysTheRunIsNotFinished)
{
    QualificationModel model(TrainingTimerSettings{}, 0.8);
    EXPECT_EQ(model.outcome(), QStringLiteral("NIEUKOŃCZONY"));
    playStage(model, 6, 0);
    EXPECT_EQ(model.outcome(), QStringLiteral("NIEUKOŃCZONY"));
    model.interrupt();
    EXPECT_EQ(model.outcome(), QStringLiteral("PRZERWANO"));
}

TEST(QualificationModel, aPractisedStageIsARunOfItsOwn)
{
    // The third argument is a stage index counted from zero, while the label counts from one, so
    // index 9 becomes series 10. Its eight rounds give a maximum of 16 points and a goal of 8 in
    // place of the full course's 100 and 50.
    QualificationModel model(TrainingTimerSettings{}, 1, 9);
    EXPECT_EQ(model.stage().yards, 25);
    EXPECT_EQ(model.maximumPoints(), 16);
    playStage(model, 8, 0);
    EXPECT_EQ(model.phase(), QualificationPhase::complete) << "one stage completes a practice run";
    // Confirming changes nothing here: a practice run has its own outcome and is not measured
    // against the thresholds. A changed scale still takes precedence over practice, as the second
    // model shows.
    model.setProceduresConfirmed(true);
    EXPECT_EQ(model.outcome(), QStringLiteral("TRENING SERII"));

    const ArenaSession session = model.snapshot();
    EXPECT_EQ(session.goalCount(), 8);
    EXPECT_EQ(session.modeLabel(), QStringLiteral("Trening serii 10"));
    EXPECT_EQ(session.course()->at("practice"), true);
    EXPECT_EQ(session.course()->at("maximumPoints"), 16);
    EXPECT_EQ(session.course()->at("stages").at(0).at("index"), 9);

    QualificationModel scaled(TrainingTimerSettings{}, 1.25, 9);
    playStage(scaled, 8, 0);
    EXPECT_EQ(scaled.outcome(), QStringLiteral("TRENING ZE ZMIENIONĄ SKALĄ"));
}

// Interrupting a running stage closes it early into a record with the time reached. In review the
// record already exists, and in a briefing nothing has been shot, so neither adds one. The
// briefing before the first stage differs from later ones: there the call has no effect and the
// run stays open.
TEST(QualificationModel, interruptingKeepsOnlyAStageThatWasRunning)
{
    {
        QualificationModel model(TrainingTimerSettings{}, 1);
        model.interrupt();
        EXPECT_EQ(model.phase(), QualificationPhase::briefing) << "nothing to interrupt before the first stage";
    }
    {
        QualificationModel model(TrainingTimerSettings{}, 1);
        model.beginOnSignal();
        model.advanceTo(1.5);
        model.shoot(insideOutline, mouse);
        model.interrupt();
        EXPECT_EQ(model.phase(), QualificationPhase::interrupted);
        ASSERT_EQ(model.stages().size(), 1u);
        EXPECT_TRUE(model.stages()[0].interrupted);
        EXPECT_EQ(model.stages()[0].duration, 1.5);
        EXPECT_EQ(model.stages()[0].points, 2);
        // Missing is the quota less the shots fired: 6 - 1 = 5.
        EXPECT_EQ(model.stages()[0].missing, 5);
        model.interrupt();
        EXPECT_EQ(model.stages().size(), 1u) << "interrupted is final";
    }
    {
        QualificationModel model(TrainingTimerSettings{}, 1);
        playStage(model, 6, 0);
        ASSERT_EQ(model.phase(), QualificationPhase::review);
        model.interrupt();
        EXPECT_EQ(model.phase(), QualificationPhase::interrupted);
        EXPECT_EQ(model.stages().size(), 1u) << "review adds no record";
    }
    {
        QualificationModel model(TrainingTimerSettings{}, 1);
        playStage(model, 6, 0);
        model.nextStage();
        ASSERT_EQ(model.phase(), QualificationPhase::briefing);
        model.interrupt();
        EXPECT_EQ(model.phase(), QualificationPhase::interrupted);
        EXPECT_EQ(model.stages().size(), 1u) << "a later briefing adds no record";
        EXPECT_EQ(model.snapshot().status(), QStringLiteral("interrupted"));
    }
}

// Stages 0 and 1 run to their limits (6 s and 3 s); stage 2 is running with shots at 1.0 s and 1.5 s.
class QualificationSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        playStage(model, 1, 0); // a shot at 0.1 s
        model.nextStage();
        // This single shot misses, so stage 1 scores nothing but still adds a shot to the session.
        playStage(model, 0, 1); // a shot at 0.1 s
        model.nextStage();
        model.beginOnSignal();
        model.advanceTo(1.0);
        model.shoot(insideOutline, mouse);
        model.advanceTo(1.5);
        model.shoot(belowOutline, QStringLiteral("laser"));
    }

    // The settings differ from one another and from the 3.0 m defaults, so that a swapped or
    // dropped field shows up in the course map.
    QualificationModel model{TrainingTimerSettings{.shooterDistanceMeters = 4.5, .imageWidthMeters = 2.25,
                                                   .distanceCalibrated = true},
                             1};
};

TEST_F(QualificationSnapshot, putsTheShotsOfAllStagesOnOneClock)
{
    const ArenaSession session = model.snapshot();
    ASSERT_EQ(session.shots().size(), 4u);
    // Each shot's stage time is moved by the durations of the stages before it: 6 + 0.1, then 6 +
    // 3 + 1.0 and 6 + 3 + 1.5. The full limits count, not the time of the last shot, and breaks
    // between stages add nothing.
    const std::vector<double> times{0.1, 6.1, 10.0, 10.5};
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_DOUBLE_EQ(session.shots()[i].time, times[i]) << i;
        EXPECT_EQ(session.shots()[i].number, static_cast<int>(i) + 1) << i;
    }
    EXPECT_FALSE(session.shots()[0].split.has_value());
    EXPECT_DOUBLE_EQ(*session.shots()[1].split, 6.0) << "splits cross stage boundaries";
    // Splits are worked out again on the joined clock: 10.0 - 6.1 = 3.9. In its own stage record
    // the same shot is the first and has no split.
    EXPECT_DOUBLE_EQ(*session.shots()[2].split, 3.9);
    EXPECT_EQ(session.shots()[2].points, 2);
    EXPECT_EQ(session.shots()[2].target, 0);
    EXPECT_EQ(session.shots()[3].source, QStringLiteral("laser"));
    EXPECT_DOUBLE_EQ(session.duration(), 6 + 3 + 1.5);
    EXPECT_EQ(session.totalPoints(), 4);

    EXPECT_EQ(session.status(), QStringLiteral("active"));
    EXPECT_EQ(session.sceneName(), QStringLiteral("FBI Qualification — 2019"));
    EXPECT_EQ(session.modeLabel(), QStringLiteral("Pełny przebieg 2019"));
    EXPECT_EQ(session.goalCount(), 50);
    EXPECT_EQ(session.scoringMode(), QStringLiteral("rings"));
    EXPECT_FALSE(session.moving());
    // The session's own outcome field stays empty. The qualification's verdict is kept in the
    // course map, where courseOutcome() reads it.
    EXPECT_FALSE(session.outcome().has_value());
    EXPECT_FALSE(session.sessionSettings().has_value());
    EXPECT_EQ(session.startedAt(), model.startedAt());
}

TEST_F(QualificationSnapshot, writesTheCourseMapWithItsKeysInOrder)
{
    const Json course = *model.snapshot().course();
    EXPECT_EQ(keysOf(course),
              (std::vector<std::string>{"version", "program", "practice", "targetScale", "stages", "maximumPoints",
                                        "outcome", "proceduresConfirmed", "shooterDistanceMeters", "imageWidthMeters",
                                        "distanceCalibrated", "scoringPolicy"}));
    EXPECT_EQ(course["version"], 1);
    EXPECT_EQ(course["program"], "fbi2019");
    EXPECT_EQ(course["practice"], false);
    EXPECT_EQ(course["targetScale"], 1.0);
    EXPECT_EQ(course["maximumPoints"], 100);
    EXPECT_EQ(course["outcome"], "NIEUKOŃCZONY");
    EXPECT_EQ(course["shooterDistanceMeters"], 4.5);
    EXPECT_EQ(course["imageWidthMeters"], 2.25);
    EXPECT_EQ(course["distanceCalibrated"], true);
    EXPECT_EQ(course["scoringPolicy"],
              "2 points inside solid outline; first quota only; extra shots invalidate standard; no overtime grace");

    const Json &stages = course["stages"];
    // A running stage is written too, so a run saved halfway keeps its latest shots. Its entry has
    // "active" after the duration and no "interrupted" key, while a finished entry has
    // "interrupted" before the shots.
    ASSERT_EQ(stages.size(), 3u) << "two finished stages and the running one";
    EXPECT_EQ(keysOf(stages[0]),
              (std::vector<std::string>{"index", "yards", "rounds", "limit", "instruction", "duration", "points",
                                        "missing", "extra", "interrupted", "shots"}));
    EXPECT_EQ(keysOf(stages[2]),
              (std::vector<std::string>{"index", "yards", "rounds", "limit", "instruction", "duration", "active",
                                        "points", "missing", "extra", "shots"}));
    EXPECT_EQ(stages[1]["index"], 1);
    EXPECT_EQ(stages[1]["limit"], 3);
    EXPECT_EQ(stages[1]["duration"], 3.0);
    EXPECT_EQ(stages[1]["points"], 0);
    // Stage 1 asks for three rounds and got one shot. A miss still uses up a round, so two are
    // missing, not three.
    EXPECT_EQ(stages[1]["missing"], 2);
    EXPECT_EQ(stages[2]["active"], true);
    EXPECT_EQ(stages[2]["instruction"], "Z pozycji gotowości: 3 strzały.");
    // Stage records keep the stage's own numbering and clock.
    const Json &running = stages[2]["shots"];
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0]["number"], 1);
    EXPECT_EQ(running[0]["time"], 1.0);
    EXPECT_TRUE(running[0]["split"].is_null());
    EXPECT_EQ(running[1]["split"], 0.5);
}

TEST_F(QualificationSnapshot, readsBackThroughTheSessionReader)
{
    const ArenaSession session = model.snapshot();
    // Comparing the JSON again after reading covers the fields the shot comparison leaves out,
    // including the course map of a run still in progress.
    const ArenaSession read = ArenaSession::fromJson(session.toJson());
    EXPECT_EQ(read.toJson(), session.toJson());
    EXPECT_EQ(read.shots(), session.shots());
    EXPECT_TRUE(session.hasResults());

    QualificationModel complete(TrainingTimerSettings{}, 1);
    playCourse(complete, 92, 4);
    const ArenaSession full = complete.snapshot();
    // The 50 rounds of the course plus the one extra shot asked for in stage 4.
    EXPECT_EQ(full.shots().size(), 51u);
    EXPECT_EQ(full.status(), QStringLiteral("complete"));
    EXPECT_NO_THROW(ArenaSession::fromJson(full.toJson()));
}

// The id is the start time in microseconds with a suffix, so snapshots taken later in the run name
// the same session. It must also pass isValidId().
TEST_F(QualificationSnapshot, keepsOneIdForTheWholeRun)
{
    const QString id = model.snapshot().id();
    EXPECT_EQ(id, QString::number(model.startedAt().microsecondsSinceEpoch) + QStringLiteral("_fbi"));
    EXPECT_TRUE(ArenaSession::isValidId(id));
    model.advanceTo(2);
    EXPECT_EQ(model.snapshot().id(), id);

    // Runs made one right after another never share a file.
    std::vector<QString> ids;
    // The models are made faster than a person could start runs, so their start times may lie very
    // close together. Sorting brings equal ids next to each other, where adjacent_find() would
    // find them.
    for (int i = 0; i < 50; ++i)
        ids.push_back(QualificationModel(TrainingTimerSettings{}, 1).id());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}
