/*
 * Checks the Polish and English texts of the qualification report, and the reader that turns a
 * session's stored course map into typed values. Sessions come either from the snapshot of a
 * played QualificationModel or from fields filled in by hand. For the verdict and the header lines
 * the session's course first goes through QualificationCourseMap::read, so the expected strings
 * also rest on the reader's defaults. Maps with missing or mistyped entries are made by editing
 * the JSON form of a session and reading it back. The last tests check the reader alone, up to
 * numbers too large for an integer.
 */
#include "qualification/qualification_report_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/qstring_print.h"
#include "qualification/qualification_course_map.h"
#include "qualification_fixtures.h"
#include "scene_framework/arena_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velkor;
using test::playCourse;
using test::playStage;

namespace {

const AppLocalizations *const polish = &AppLocalizations::polish();
const AppLocalizations *const english = &AppLocalizations::english();

// The snapshot of `model` with its course map changed by `edit`, as a file would hold it.
ArenaSession editedCourse(const ArenaSession &session, const std::function<void(Json &)> &edit)
{
    // The edit works on the JSON form and the session is rebuilt from it, because an entry that is
    // missing or has the wrong type can't be produced through the model.
    Json json = session.toJson();
    edit(json["course"]);
    return ArenaSession::fromJson(json);
}

// Plays a whole course worth `points` and returns its snapshot. `extraInStage` names the stage
// that gets a shot too many, and `scale` is the target scale, which the snapshot's map carries as
// targetScale.
ArenaSession completeCourse(int points, std::optional<int> extraInStage = std::nullopt, double scale = 1)
{
    QualificationModel model(TrainingTimerSettings{}, scale);
    playCourse(model, points, extraInStage);
    return model.snapshot();
}

// Takes the map from the same session that is passed along, so the verdict can't mix the status of
// one run with the course of another.
QString verdictOf(const ArenaSession &session, const AppLocalizations *catalogue = polish)
{
    return qualificationReportVerdict(catalogue, session, QualificationCourseMap::read(session.course()));
}

// Builds a shot that came from the mouse; a caller who needs another source overwrites it
// afterwards. An empty `split` belongs to a first shot, which has no earlier shot to measure from.
ArenaShot storedShot(int number, double time, std::optional<double> split, int points)
{
    ArenaShot shot;
    shot.number = number;
    shot.time = time;
    shot.split = split;
    shot.points = points;
    shot.source = QStringLiteral("mouse");
    return shot;
}

} // namespace

// Several cases break more than one rule at once, which pins the order: interrupted, then changed
// scale, then practice, then extra shots, then the point thresholds. A course of 92 points with an
// extra shot therefore gets the extra-shot verdict and not the 90% one, and 100 points at scale
// 0.8 still count as training.
TEST(QualificationReportVerdict, takesTheFirstRuleThatApplies)
{
    // Stopped after one stage at scale 0.8, so the scale rule would apply too if the interruption
    // were not looked at first.
    QualificationModel interrupted(TrainingTimerSettings{}, 0.8);
    playStage(interrupted, 6, 0);
    interrupted.interrupt();
    // One shot beyond the stage's quota, so that the practice verdict has to win over the one for
    // too many shots.
    QualificationModel practice(TrainingTimerSettings{}, 1, 4);
    playStage(practice, 5, 0, 1);

    struct Case {
        const char *what;
        ArenaSession session;
        const char *polishText;
        const char *englishText;
    };
    // The last two cases erase the scale or turn it into text. Both then count as scale 1, so 84
    // points reach the 80% threshold, even though the second course was played at 0.8.
    const std::vector<Case> cases{
        {"interrupted, whatever its scale", interrupted.snapshot(), "PRZEBIEG NIEUKOŃCZONY", "RUN NOT COMPLETED"},
        {"scale 0.8, whatever the points", completeCourse(100, {}, 0.8), "TRENING ZE ZMIENIONĄ SKALĄ — 80%",
         "TRAINING WITH ADJUSTED SCALE — 80%"},
        {"scale 1.25", completeCourse(20, 3, 1.25), "TRENING ZE ZMIENIONĄ SKALĄ — 125%",
         "TRAINING WITH ADJUSTED SCALE — 125%"},
        {"practice with an extra shot", practice.snapshot(), "TRENING WYBRANEJ SERII",
         "PRACTICE OF THE SELECTED STRING"},
        {"92 with an extra shot", completeCourse(92, 4), "POZA STANDARDEM — NADMIAR STRZAŁÓW",
         "OUTSIDE THE STANDARD — TOO MANY SHOTS"},
        {"90, procedures not confirmed", completeCourse(90), "PRÓG 90% OSIĄGNIĘTY", "90% THRESHOLD REACHED"},
        {"88", completeCourse(88), "PRÓG 80% OSIĄGNIĘTY", "80% THRESHOLD REACHED"},
        {"80", completeCourse(80), "PRÓG 80% OSIĄGNIĘTY", "80% THRESHOLD REACHED"},
        {"78", completeCourse(78), "PONIŻEJ PROGU 80%", "BELOW THE 80% THRESHOLD"},
        {"scale missing from the map counts as 1",
         editedCourse(completeCourse(84), [](Json &course) { course.erase("targetScale"); }), "PRÓG 80% OSIĄGNIĘTY",
         "80% THRESHOLD REACHED"},
        {"scale written as text counts as 1",
         editedCourse(completeCourse(84, {}, 0.8), [](Json &course) { course["targetScale"] = "0.8"; }),
         "PRÓG 80% OSIĄGNIĘTY", "80% THRESHOLD REACHED"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(verdictOf(c.session, polish), QString::fromUtf8(c.polishText)) << c.what;
        EXPECT_EQ(verdictOf(c.session, english), QString::fromUtf8(c.englishText)) << c.what;
    }
}

TEST(QualificationReportTexts, headerLinesInBothLanguages)
{
    ArenaSession::Fields fields;
    fields.id = QStringLiteral("1_fbi");
    fields.status = QStringLiteral("complete");
    // The 250 ms are there to be dropped: the shot line prints the start time down to whole
    // seconds.
    fields.startedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9, 250)));
    fields.shots = {storedShot(1, 0.5, std::nullopt, 2), storedShot(2, 0.8, 0.3, 2)};
    // One mouse shot and one laser shot make the source line say mixed.
    fields.shots[1].source = QStringLiteral("laser");
    fields.duration = 1;
    // The distance is a real number and the width an integer on purpose. The setup line prints
    // them as the map holds them, "3.0 m" and "2 m", so a reader that turned both into the same
    // type would change the text. The total comes from the shots, 2 + 2 = 4, over the map's
    // maximum of 16.
    fields.course = Json{{"maximumPoints", 16},
                         {"stages", Json::array({Json::object(), Json::object()})},
                         {"shooterDistanceMeters", 3.0},
                         {"imageWidthMeters", 2}};
    const ArenaSession session(fields);
    const QualificationCourseMap course = QualificationCourseMap::read(session.course());

    EXPECT_EQ(qualificationReportTotal(polish, session, course), QStringLiteral("4 / 16 pkt"));
    EXPECT_EQ(qualificationReportTotal(english, session, course), QStringLiteral("4 / 16 pts"));
    EXPECT_EQ(qualificationReportShotLine(polish, session, course),
              QStringLiteral("2 strzały • 2 serie • 2026-03-07 08:05:09"));
    EXPECT_EQ(qualificationReportShotLine(english, session, course),
              QStringLiteral("2 shots • 2 runs • 2026-03-07 08:05:09"));
    EXPECT_EQ(qualificationReportSetupLine(polish, course),
              QStringLiteral("Stanowisko: 3.0 m • szerokość obrazu: 2 m"));
    EXPECT_EQ(qualificationReportSetupLine(english, course), QStringLiteral("Position: 3.0 m • image width: 2 m"));
    EXPECT_EQ(qualificationReportSourceLine(polish, session), QStringLiteral("Źródło: mieszane"));
    EXPECT_EQ(qualificationReportSourceLine(english, session), QStringLiteral("Source: mixed"));
}

// The shots and the stage records are counted with the form of their noun for the number.
TEST(QualificationReportTexts, theShotLineCountsWithTheFormOfEachNumber)
{
    // Polish has three forms where English has two. The rows cover 1, then 3 and 22, which take
    // the form for few, then 5, 14 and 50, which take the form for many. 14 and 22 matter most: 14
    // ends in 4 yet takes the many form, while 22 takes the few form again. Zero takes the many
    // form in both languages.
    const struct {
        int shots;
        int stages;
        const char *polish;
        const char *english;
    } rows[] = {
        {1, 1, "1 strzał • 1 seria", "1 shot • 1 run"},
        {3, 4, "3 strzały • 4 serie", "3 shots • 4 runs"},
        {5, 10, "5 strzałów • 10 serii", "5 shots • 10 runs"},
        {14, 0, "14 strzałów • 0 serii", "14 shots • 0 runs"},
        {22, 2, "22 strzały • 2 serie", "22 shots • 2 runs"},
        {50, 10, "50 strzałów • 10 serii", "50 shots • 10 runs"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.polish);
        ArenaSession::Fields fields;
        fields.id = QStringLiteral("1_fbi");
        fields.status = QStringLiteral("complete");
        fields.startedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
        for (int i = 0; i < row.shots; ++i)
            fields.shots.push_back(storedShot(i + 1, 0.5 * (i + 1), i ? std::optional<double>(0.5) : std::nullopt, 2));
        fields.duration = 0.5 * row.shots;
        // Empty records are enough, since the line needs only the number of stages.
        Json stages = Json::array();
        for (int i = 0; i < row.stages; ++i)
            stages.push_back(Json::object());
        fields.course = Json{{"maximumPoints", 100}, {"stages", stages}};
        const ArenaSession session(fields);
        const QualificationCourseMap course = QualificationCourseMap::read(session.course());
        EXPECT_EQ(qualificationReportShotLine(polish, session, course),
                  QString::fromUtf8(row.polish) + QStringLiteral(" • 2026-03-07 08:05:09"));
        EXPECT_EQ(qualificationReportShotLine(english, session, course),
                  QString::fromUtf8(row.english) + QStringLiteral(" • 2026-03-07 08:05:09"));
    }
}

// These functions take no catalogue, so their Polish text doesn't follow the selected language.
// The index counts from zero, so 4 is shown as "Seria 5", and the possible points are two for each
// round, 5 * 2 = 10.
TEST(QualificationReportTexts, stageRowsStayPolish)
{
    QualificationStageSummary stage;
    stage.index = 4;
    stage.yards = 7;
    stage.rounds = 5;
    stage.limit = 5;
    stage.points = 8;
    stage.extra = 1;
    // Blank shots will do because the subtitle shows how many there are: six fired against five
    // allowed gives "6/5".
    stage.shots.assign(6, ArenaShot{});
    EXPECT_EQ(qualificationStageTitle(stage), QStringLiteral("Seria 5 • 7 yd • 8/10 pkt"));
    EXPECT_EQ(qualificationStageSubtitle(stage), QStringLiteral("6/5 strzałów • limit 5 s • brak: 0 • nadmiar: 1"));
    // The same record turned into a stage that was cut short: two of five shots fired, three
    // missing, and the closing word that marks the interruption.
    stage.interrupted = true;
    stage.shots.resize(2);
    stage.missing = 3;
    stage.extra = 0;
    EXPECT_EQ(qualificationStageSubtitle(stage),
              QStringLiteral("2/5 strzałów • limit 5 s • brak: 3 • nadmiar: 0 • przerwana"));
}

TEST(QualificationReportTexts, shotLinesMarkTheFirstShotAndTheExtraOnes)
{
    struct Case {
        ArenaShot shot;
        const char *number;
        const char *timing;
        const char *result;
    };
    // 1.125 and 0.625 are exact in binary, so they show that halves round up, to 1.13 and 0.63,
    // where rounding to even would give 1.12 and 0.62. 4.999999 has to carry over to 5.00.
    const std::vector<Case> cases{
        {storedShot(1, 0.5, std::nullopt, 2), "#1", "0.50 s   •   pierwszy strzał", "2 pkt"},
        {storedShot(2, 1.125, 0.625, 0), "#2", "1.13 s   •   +0.63 s", "0 pkt"},
        {storedShot(5, 4.999999, 0.5, 2), "#5", "5.00 s   •   +0.50 s", "2 pkt"},
        {storedShot(6, 4.2, 0.1, 0), "#6", "4.20 s   •   +0.10 s", "NADMIAR • 0 pkt"},
    };
    for (const Case &c : cases) {
        // The quota is 5, so shot 5 is still a normal one and shot 6 is marked as extra.
        const QualificationShotLine line = qualificationShotLine(c.shot, 5);
        EXPECT_EQ(line.number, QString::fromUtf8(c.number));
        EXPECT_EQ(line.timing, QString::fromUtf8(c.timing)) << c.number;
        EXPECT_EQ(line.result, QString::fromUtf8(c.result)) << c.number;
    }
}

TEST(QualificationCourseMapReading, readsTheMapTheModelWrites)
{
    // A distance that isn't a whole number shows that the model's setting reaches the map
    // unchanged.
    QualificationModel model(TrainingTimerSettings{.shooterDistanceMeters = 4.5}, 1);
    playStage(model, 5, 0, 2); // the first extra shot is the sixth of the quota
    model.interrupt();
    const QualificationCourseMap course = QualificationCourseMap::read(model.snapshot().course());
    EXPECT_TRUE(course.usable);
    EXPECT_FALSE(course.practice);
    EXPECT_EQ(course.maximumPoints, 100);
    EXPECT_EQ(course.shooterDistanceMeters, Json(4.5));
    // Has to stop the test on failure, because the next line takes a reference to the first
    // record.
    ASSERT_EQ(course.stages.size(), 1u);
    const QualificationStageSummary &stage = course.stages[0];
    EXPECT_EQ(stage.yards, 3);
    EXPECT_EQ(stage.rounds, 6);
    EXPECT_EQ(stage.limit, 6);
    // Seven shots were played against a quota of six: the six that count give 6 * 2 = 12 points
    // and the seventh adds none. It still stays in the stage's shot list, which is compared with
    // the model's below.
    EXPECT_EQ(stage.points, 12);
    EXPECT_EQ(stage.extra, 1);
    EXPECT_FALSE(stage.interrupted) << "the stage ended before the run was stopped";
    EXPECT_EQ(stage.shots, model.shots());
    EXPECT_EQ(course.extras(), 1);
}

TEST(QualificationCourseMapReading, takesMissingOrMistypedValuesAsAbsent)
{
    // A null split and the lack of points don't make a shot unreadable, so this one is kept.
    const Json goodShot = Json{{"number", 1}, {"time", 0.5}, {"split", nullptr}, {"source", "mouse"}};
    struct Case {
        const char *what;
        std::optional<Json> course;
        bool usable;
        double scale;
        std::int64_t maximum;
        std::size_t stageCount;
        std::size_t firstStageShots;
    };
    // A value of the wrong type falls back to its default, scale 1 or maximum 100, and the map
    // stays usable; only a course that is absent or not a map is unusable. The text "16" is not
    // converted, but the real number 16.0 is taken as 16. In the case of refused shots, the one
    // without a time, the one numbered 2.5 and the plain text drop out, and the good shot counts
    // twice because repeats are kept.
    const std::vector<Case> cases{
        {"no map", std::nullopt, false, 1, 100, 0, 0},
        {"a list for a map", Json::array({1, 2}), false, 1, 100, 0, 0},
        {"empty map", Json::object(), true, 1, 100, 0, 0},
        {"mistyped values", Json{{"targetScale", "0.8"}, {"maximumPoints", "16"}, {"stages", "none"}}, true, 1, 100, 0,
         0},
        {"real maximum, huge scale", Json{{"maximumPoints", 16.0}, {"targetScale", 1e300}}, true, 1e300, 16, 0, 0},
        {"a record that is not a map is left out", Json{{"stages", Json::array({3, Json{{"shots", Json::array()}}})}},
         true, 1, 100, 1, 0},
        {"refused shots are left out",
         Json{{"stages",
               Json::array({Json{{"shots", Json::array({goodShot, Json{{"number", 2}, {"source", "mouse"}},
                                                        Json{{"number", 2.5}, {"time", 1.0}, {"source", "mouse"}},
                                                        "shot", goodShot})}}})}},
         true, 1, 100, 1, 2},
        {"shots that are not a list", Json{{"stages", Json::array({Json{{"shots", Json::object()}}})}}, true, 1, 100,
         1, 0},
    };
    for (const Case &c : cases) {
        const QualificationCourseMap course = QualificationCourseMap::read(c.course);
        EXPECT_EQ(course.usable, c.usable) << c.what;
        EXPECT_EQ(course.targetScale, c.scale) << c.what;
        EXPECT_EQ(course.maximumPoints, c.maximum) << c.what;
        ASSERT_EQ(course.stages.size(), c.stageCount) << c.what;
        if (c.stageCount > 0)
            EXPECT_EQ(course.stages[0].shots.size(), c.firstStageShots) << c.what;
    }
}

TEST(QualificationCourseMapReading, keepsHugeNumbersFromOverflowingTheRowTexts)
{
    // 9.9e18 is beyond a signed 64-bit integer, and two extras of 9e18 would overflow one when
    // added.
    const Json course{{"stages", Json::array({Json{{"index", 9.9e18}, {"rounds", 9.9e18}, {"extra", 9e18}},
                                              Json{{"extra", 9e18}}, Json{{"index", "x"}}})}};
    const QualificationCourseMap map = QualificationCourseMap::read(course);
    ASSERT_EQ(map.stages.size(), 3u);
    // Index and rounds are both held to 1,000,000,000, so adding one for the title and doubling
    // for the points give 1000000001 and 2000000000, which even fit a signed 32-bit integer. The
    // sum of the extras below is two such limits.
    EXPECT_EQ(qualificationStageTitle(map.stages[0]), QStringLiteral("Seria 1000000001 • 0 yd • 0/2000000000 pkt"));
    EXPECT_EQ(map.extras(), 2'000'000'000);
    EXPECT_EQ(map.stages[2].index, 2) << "a record without its index takes its place in the list";
}
