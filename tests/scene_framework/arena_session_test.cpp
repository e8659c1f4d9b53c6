/*
 * Checks the session value type: its JSON form, the rules a session has to meet, and the figures
 * derived from its shots. One group reads, writes and rereads sessions to show that nothing is
 * lost or reordered. A table of small changes to one readable session then pins which message each
 * broken rule gives and which rule is checked first, and the validator is held to the same rules
 * for sessions built in memory. The remaining tests trace hits, points, splits, group figures and
 * summary texts on short shot lists, where the numbers can be checked by hand.
 */
#include "scene_framework/arena_session.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace velkor;

namespace {

const QString unsupportedVersion = QStringLiteral("Nieobsługiwana wersja sesji");
const QString badId = QStringLiteral("Nieprawidłowy identyfikator sesji");
const QString badShots = QStringLiteral("Nieprawidłowy zapis strzałów");
const QString badDuration = QStringLiteral("Nieprawidłowy czas serii");
const QString badOutcome = QStringLiteral("Nieprawidłowy wynik sceny");
const QString typeFailure; // no text of its own

// A readable three-shot steel arena session; each case below changes one thing in it.
Json validSessionJson()
{
    // The numbers fit together, so that a case breaks only what it changes: the splits are the
    // differences 1.25 − 0.5 and 2.0 − 1.25, and the duration equals the time of the last shot.
    // These values are exact in binary, which lets the cases about tiny deviations measure the
    // tolerance and not rounding noise. The second shot is a miss, which the no-shoot cases rely
    // on.
    return Json::parse(R"({"version":1,"sceneName":"Steel Arena","goalCount":6,"scoringMode":"hit",
        "modeLabel":"Statyczne","id":"1700000000000000_1","startedAt":"2026-03-14T09:26:53.589",
        "moving":false,"status":"complete","duration":2.0,"shots":[
        {"number":1,"time":0.5,"split":null,"target":0,"source":"mouse"},
        {"number":2,"time":1.25,"split":0.75,"target":null,"source":"mouse"},
        {"number":3,"time":2.0,"split":0.75,"target":5,"source":"laser"}]})");
}

// The message the reader fails with, or nothing when it reads the session.
std::optional<QString> readFailure(const Json &json)
{
    try {
        // The session itself is dropped; only whether reading throws matters here.
        ArenaSession::fromJson(json);
        return std::nullopt;
    } catch (const FormatError &error) {
        // Only this exception type counts as a refusal. Another one, such as a type error from the
        // JSON library, would escape and fail the test, so the reader has to turn those into its
        // own error.
        return error.userText();
    }
}

// Sets the split as given and doesn't derive it from the time, which lets a test pass one that
// breaks the rules. Callers that want a valid session must give the difference to the shot before.
ArenaShot shot(int number, double time, std::optional<double> split, std::optional<int> target,
               QString shotSource = QStringLiteral("mouse"))
{
    return ArenaShot{.number = number, .time = time, .split = split, .target = target, .source = shotSource};
}

ArenaSession activeSession(QString scoringMode, int goalCount, std::vector<ArenaShot> shots,
                     std::optional<Json> sessionSettings = std::nullopt, std::optional<QString> outcome = std::nullopt)
{
    // Construction does not validate, so tests can build sessions that break the rules. The
    // duration is the time of the last shot, the smallest that is accepted. It has to be read
    // before the shots are moved away; initializers run in the order written, and the shots come
    // last.
    return ArenaSession({.sessionSettings = std::move(sessionSettings),
                         .outcome = std::move(outcome),
                         .id = QStringLiteral("run_1"),
                         .scoringMode = std::move(scoringMode),
                         .goalCount = goalCount,
                         .startedAt = Timestamp{1'700'000'000'000'000, false},
                         .status = QStringLiteral("active"),
                         .duration = shots.empty() ? 0.0 : shots.back().time,
                         .shots = std::move(shots)});
}

} // namespace

TEST(ArenaSessionJson, goldenFileReadsAndRewritesByteIdentical)
{
    // The data directory macro has to be a string literal, as it is joined with the file name at
    // compile time.
    const std::optional<QByteArray> bytes = readFileBytes(QStringLiteral(VELKOR_TEST_DATA_DIR "/arena_session_golden.json"));
    ASSERT_TRUE(bytes);
    const ArenaSession read = ArenaSession::fromJson(Json::parse(bytes->toStdString()));

    EXPECT_EQ(read.outcome(), QStringLiteral("time_limit"));
    EXPECT_EQ(read.goalCount(), 9);
    // The fraction of a second must survive down to the microsecond; a reader that kept
    // milliseconds would give 123,000 here.
    EXPECT_EQ(read.startedAt().microsecondsSinceEpoch % 1'000'000, 123'456);
    ASSERT_EQ(read.shots().size(), 3u);
    EXPECT_TRUE(read.shots()[1].noShoot);
    EXPECT_EQ(read.shots()[0].target, 8);
    // Compares the whole file, so key order, number format and optional keys all have to come out
    // as they were read. The golden file must therefore be in the writer's own compact form;
    // reformatting it by hand breaks the test.
    EXPECT_EQ(toCompactJsonBytes(read.toJson()), *bytes);
}

TEST(ArenaSessionJson, writtenSessionReadsBackFieldForField)
{
    // Uses values that are easy to lose on the way through text: a start time ending in a single
    // microsecond, the highest target index 9 of 10, and a split of 3.3 − 1.1, which as a double
    // is not the same number as 2.2. The shots are compared exactly below, so doubles must be
    // written with enough digits.
    const ArenaSession original({.sessionSettings = Json{{"escaped", 2}},
                                 .outcome = QStringLiteral("target_limit"),
                                 .id = QStringLiteral("abc-1_x"),
                                 .sceneName = QStringLiteral("Rzutki"),
                                 .scoringMode = QStringLiteral("clays"),
                                 .goalCount = 10,
                                 .startedAt = Timestamp{1'700'000'000'000'001, false},
                                 .moving = true,
                                 .status = QStringLiteral("interrupted"),
                                 .duration = 3.3,
                                 .shots = {ArenaShot{.reactionTime = 0.3, .points = 7, .x = 0.1, .y = -0.2,
                                                     .number = 1, .time = 1.1, .target = 9,
                                                     .source = QStringLiteral("laser")},
                                           ArenaShot{.noShoot = true, .number = 2, .time = 3.3,
                                                     .split = 3.3 - 1.1, .source = QStringLiteral("mouse")}}});

    const Json json = original.toJson();
    // Split and target are written as null when they have no value, while a no-shoot flag that is
    // false is left out entirely. A reader of the file has to expect both forms of absence.
    EXPECT_TRUE(json["shots"][0]["split"].is_null());
    EXPECT_TRUE(json["shots"][1]["target"].is_null());
    EXPECT_FALSE(json["shots"][0].contains("noShoot"));

    const ArenaSession read = ArenaSession::fromJson(Json::parse(toCompactJson(json)));
    EXPECT_EQ(read.shots(), original.shots());
    EXPECT_EQ(read.sessionSettings(), original.sessionSettings());
    EXPECT_EQ(read.outcome(), original.outcome());
    EXPECT_EQ(read.id(), original.id());
    EXPECT_EQ(read.sceneName(), original.sceneName());
    // The original gives no mode label. For a moving session it is filled in with this one, and
    // the other default is not checked here.
    EXPECT_EQ(read.modeLabel(), QStringLiteral("Wahadło"));
    EXPECT_EQ(read.scoringMode(), original.scoringMode());
    EXPECT_EQ(read.goalCount(), original.goalCount());
    EXPECT_EQ(read.startedAt().microsecondsSinceEpoch, original.startedAt().microsecondsSinceEpoch);
    EXPECT_EQ(read.moving(), original.moving());
    EXPECT_EQ(read.status(), original.status());
    EXPECT_EQ(read.duration(), original.duration());
}

TEST(ArenaSessionJson, keysAreWrittenInTheirFixedOrder)
{
    // Sets the optional fields to zeros and empty objects on purpose: what decides whether a key
    // is written is that a value is present, not that it differs from zero.
    ArenaSession withEverything({.sessionSettings = Json::object(), .outcome = QStringLiteral("survived"),
                                 .course = Json::object(), .id = QStringLiteral("a"),
                                 .startedAt = Timestamp{0, false}, .status = QStringLiteral("active"),
                                 .shots = {ArenaShot{.noShoot = true, .reactionTime = 0.0, .points = 0, .x = 0.0,
                                                     .y = 0.0, .number = 1, .time = 0.0, .source = QStringLiteral("mouse")}}});
    std::vector<std::string> keys;
    const Json json = withEverything.toJson();
    for (const auto &item : json.items())
        keys.push_back(item.key());
    // This order is not alphabetical, so a JSON type that sorts its keys would fail here. The
    // golden file depends on the same order.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "course", "outcome", "sessionSettings", "sceneName", "goalCount",
                                              "scoringMode", "modeLabel", "id", "startedAt", "moving", "status",
                                              "duration", "shots"}));
    keys.clear();
    for (const auto &item : json["shots"][0].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"noShoot", "reactionTime", "points", "x", "y", "number", "time", "split",
                                              "target", "source"}));
    // The duration has to stay a real number in the text; written as an integer, 2.0 would turn
    // into 2 and a rewritten file would differ from the one read.
    EXPECT_TRUE(json["duration"].is_number_float());
}

struct ReaderCase {
    // Becomes part of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    // Edits a fresh copy of the readable session in place.
    std::function<void(Json &)> change;
    // No value means that the session must be read. A type failure does hold a value and so still
    // counts as a refusal, although it has no message to compare.
    std::optional<QString> failure;
};

class ArenaSessionReader : public ::testing::TestWithParam<ReaderCase> {};

// Runs once per case. Each run parses its own copy of the session, so a change made by one case
// can't reach another.
TEST_P(ArenaSessionReader, refusesOrAcceptsAsItShould)
{
    Json json = validSessionJson();
    GetParam().change(json);
    EXPECT_EQ(readFailure(json), GetParam().failure) << GetParam().name;
}

// Numbers are treated differently by field. The version may be 1.0 and points are cut toward zero
// before the range check, so 10.9 passes as 10 while 11 is refused. A shot number of 1.0 or a
// target of 0.5, however, is a type failure. A no-shoot must have no target, and its penalty is
// not stored as points: 0 is accepted and −10 refused. Those cases change the second shot, which
// has no target already, so that only the points can decide.
std::vector<ReaderCase> readerCases()
{
    // The return type has to be spelled out: deduced, it would be a plain value, and the cases
    // would edit a copy. The lambda captures nothing, so the cases can keep their own copy of it
    // after this function returns.
    auto shotAt = [](Json &json, int i) -> Json & { return json["shots"][static_cast<std::size_t>(i)]; };
    // Cases that break two rules pin the order of the checks: version, id, shots, duration,
    // outcome. Splits and reaction times have a slack of about a microsecond, so a split of
    // 0.7500005 passes for 0.75 and 0.750002 does not. The duration has no such slack: 1.999999999
    // is refused against a last shot at 2.0, and equality is accepted. A status may be any text,
    // but an outcome has to be a known one.
    return {
        {"unchanged", [](Json &) {}, std::nullopt},
        {"version2", [](Json &j) { j["version"] = 2; }, unsupportedVersion},
        {"versionAsText", [](Json &j) { j["version"] = "1"; }, unsupportedVersion},
        {"versionMissing", [](Json &j) { j.erase("version"); }, unsupportedVersion},
        {"versionAsReal", [](Json &j) { j["version"] = 1.0; }, std::nullopt},
        {"versionBeforeId", [](Json &j) { j["version"] = 2; j["id"] = "X"; }, unsupportedVersion},
        {"idCapital", [](Json &j) { j["id"] = "Run_1"; }, badId},
        {"idBlank", [](Json &j) { j["id"] = "run 1"; }, badId},
        {"idDot", [](Json &j) { j["id"] = "../run"; }, badId},
        {"idEmpty", [](Json &j) { j["id"] = ""; }, badId},
        // Would name the file "run_1\n.json"; "$" alone also matches before a final line feed.
        {"idTrailingLineFeed", [](Json &j) { j["id"] = "run_1\n"; }, badId},
        {"idLeadingLineFeed", [](Json &j) { j["id"] = "\nrun_1"; }, badId},
        {"idInnerLineFeed", [](Json &j) { j["id"] = "run\n1"; }, badId},
        {"idNumber", [](Json &j) { j["id"] = 5; }, badId},
        {"idBeforeShots", [](Json &j) { j["id"] = "A"; j["shots"] = 3; }, badId},
        {"shotsNotList", [](Json &j) { j["shots"] = Json::object(); }, badShots},
        {"shotNotObject", [](Json &j) { j["shots"][0] = 1; }, badShots},
        {"noShootWithPenaltyPoints", [=](Json &j) { shotAt(j, 1)["noShoot"] = true; shotAt(j, 1)["points"] = -10; }, badShots},
        {"noShootWithTarget", [=](Json &j) { shotAt(j, 0)["noShoot"] = true; }, badShots},
        {"noShootWithZeroPoints", [=](Json &j) { shotAt(j, 1)["noShoot"] = true; shotAt(j, 1)["points"] = 0; }, std::nullopt},
        {"reactionAfterShot", [=](Json &j) { shotAt(j, 0)["reactionTime"] = 0.500002; }, badShots},
        {"reactionWithinSlack", [=](Json &j) { shotAt(j, 0)["reactionTime"] = 0.5000005; }, std::nullopt},
        {"reactionNegative", [=](Json &j) { shotAt(j, 0)["reactionTime"] = -0.1; }, badShots},
        {"xWithoutY", [=](Json &j) { shotAt(j, 0)["x"] = 0.1; }, badShots},
        {"pointsAboveTen", [=](Json &j) { shotAt(j, 0)["points"] = 11; }, badShots},
        {"pointsNegative", [=](Json &j) { shotAt(j, 0)["points"] = -1; }, badShots},
        {"pointsRealCutTowardZero", [=](Json &j) { shotAt(j, 0)["points"] = 10.9; }, std::nullopt},
        {"timeNegative", [=](Json &j) { shotAt(j, 0)["time"] = -0.5; shotAt(j, 1)["split"] = 1.75; }, badShots},
        {"numberOutOfStep", [=](Json &j) { shotAt(j, 1)["number"] = 3; }, badShots},
        {"targetAboveSix", [=](Json &j) { shotAt(j, 0)["target"] = 6; }, badShots},
        {"targetNegative", [=](Json &j) { shotAt(j, 0)["target"] = -1; }, badShots},
        {"claysTargetNine", [=](Json &j) { j["scoringMode"] = "clays"; j["goalCount"] = 10; shotAt(j, 0)["target"] = 9; }, std::nullopt},
        {"claysTargetTen", [=](Json &j) { j["scoringMode"] = "clays"; j["goalCount"] = 10; shotAt(j, 0)["target"] = 10; }, badShots},
        // The highest target index is goalCount - 1; at the bottom of the int range that must not wrap to the top.
        {"claysGoalIntMin", [=](Json &j) {
             // Target 0 is the lowest index there is, so it passes as soon as the upper limit
             // wraps round to a large number.
             j["scoringMode"] = "clays"; j["goalCount"] = std::numeric_limits<int>::min(); shotAt(j, 0)["target"] = 0; }, badShots},
        {"claysGoalFarBelowIntMin", [=](Json &j) { j["scoringMode"] = "clays"; j["goalCount"] = -1e300; }, badShots},
        {"claysGoalZero", [=](Json &j) { j["scoringMode"] = "clays"; j["goalCount"] = 0; shotAt(j, 0)["target"] = 0; }, badShots},
        {"claysGoalIntMinWithoutTargets", [=](Json &j) {
             // The second shot has no target to begin with, so this leaves none in the session.
             // The goal count is not refused for itself; it matters only as the limit for targets
             // that are present.
             j["scoringMode"] = "clays"; j["goalCount"] = std::numeric_limits<int>::min(); shotAt(j, 0)["target"] = nullptr;
             shotAt(j, 2)["target"] = nullptr; }, std::nullopt},
        {"fieldChallengeEight", [=](Json &j) {
             // A field challenge allows higher target indexes than the usual six, so 8 is accepted
             // although the goal count is still 6.
             j["scoringMode"] = "challenge"; j["sessionSettings"] = {{"challenge", "field"}}; shotAt(j, 0)["target"] = 8; }, std::nullopt},
        {"cascadeChallengeEight", [=](Json &j) {
             // The same target under another kind of challenge is refused. The limit therefore
             // depends on the kind in the settings, not on the scoring mode alone.
             j["scoringMode"] = "challenge"; j["sessionSettings"] = {{"challenge", "cascade"}}; shotAt(j, 0)["target"] = 8; }, badShots},
        {"firstShotWithSplit", [=](Json &j) { shotAt(j, 0)["split"] = 0.5; }, badShots},
        {"laterShotWithoutSplit", [=](Json &j) { shotAt(j, 1)["split"] = nullptr; }, badShots},
        {"splitOffByTwoMicros", [=](Json &j) { shotAt(j, 1)["split"] = 0.750002; }, badShots},
        {"splitOffByHalfMicro", [=](Json &j) { shotAt(j, 1)["split"] = 0.7500005; }, std::nullopt},
        {"shotsBeforeDuration", [=](Json &j) { shotAt(j, 0)["target"] = 7; j["duration"] = -1; }, badShots},
        {"durationEqualsLastShot", [](Json &j) { j["duration"] = 2.0; }, std::nullopt},
        {"durationBeforeLastShot", [](Json &j) { j["duration"] = 1.999999999; }, badDuration},
        {"durationMissing", [](Json &j) { j.erase("duration"); }, badDuration},
        {"durationAsText", [](Json &j) { j["duration"] = "2.0"; }, badDuration},
        {"durationNegativeWithoutShots", [](Json &j) { j["shots"] = Json::array(); j["duration"] = -0.1; }, badDuration},
        {"durationBeforeOutcome", [](Json &j) { j["duration"] = -1; j["outcome"] = "won"; }, badDuration},
        {"outcomeUnknown", [](Json &j) { j["outcome"] = "won"; }, badOutcome},
        {"outcomeNotText", [](Json &j) { j["outcome"] = 3; }, badOutcome},
        {"outcomeKnown", [](Json &j) { j["outcome"] = "reached_player"; }, std::nullopt},
        {"startedAtUnreadable", [](Json &j) { j["startedAt"] = "wczoraj"; }, typeFailure},
        {"startedAtMissing", [](Json &j) { j.erase("startedAt"); }, typeFailure},
        {"movingMissing", [](Json &j) { j.erase("moving"); }, typeFailure},
        {"statusNotText", [](Json &j) { j["status"] = 1; }, typeFailure},
        {"statusAnyText", [](Json &j) { j["status"] = "whatever"; }, std::nullopt},
        {"sceneNameNotText", [](Json &j) { j["sceneName"] = true; }, typeFailure},
        {"settingsNotObject", [](Json &j) { j["sessionSettings"] = Json::array(); }, typeFailure},
        {"shotNumberReal", [=](Json &j) { shotAt(j, 0)["number"] = 1.0; }, typeFailure},
        {"shotTargetReal", [=](Json &j) { shotAt(j, 0)["target"] = 0.5; }, typeFailure},
        {"shotSourceMissing", [=](Json &j) { shotAt(j, 0).erase("source"); }, typeFailure},
        {"shotNoShootNotBool", [=](Json &j) { shotAt(j, 0)["noShoot"] = 1; }, typeFailure},
    };
}

// The generator turns each case name into the last part of the test name, so a single case can be
// run by a filter and a failure names it directly.
INSTANTIATE_TEST_SUITE_P(Cases, ArenaSessionReader, ::testing::ValuesIn(readerCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ArenaSessionJson, missingOptionalKeysTakeTheirDefaults)
{
    Json json = validSessionJson();
    json.erase("scoringMode");
    json.erase("sceneName");
    json.erase("modeLabel");
    // Read as a whole number by cutting, not rounding: 6.7 gives 6, where rounding would give 7.
    json["goalCount"] = 6.7;
    // With the stored label gone, the moving flag decides the label, and true gives the one
    // checked below.
    json["moving"] = true;
    const ArenaSession read = ArenaSession::fromJson(json);
    EXPECT_EQ(read.scoringMode(), QStringLiteral("hit"));
    EXPECT_EQ(read.sceneName(), QStringLiteral("Steel Arena"));
    EXPECT_EQ(read.modeLabel(), QStringLiteral("Wahadło"));
    EXPECT_EQ(read.goalCount(), 6);

    // Now the key is missing altogether, so the 6 is the default and no longer the cut value from
    // above.
    json.erase("goalCount");
    EXPECT_EQ(ArenaSession::fromJson(json).goalCount(), 6);
}

TEST(ArenaSessionValidate, refusesWhatTheReaderWouldRefuse)
{
    // Comparisons such as less-than are false for NaN, so a check written only as "refuse if below
    // zero" would let it through. The rules have to ask for a finite number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        ArenaSession value;
        std::optional<QString> failure;
    };
    // Holds what JSON text can't carry, such as NaN and infinity, next to ordinary mistakes. In
    // the negative split case the split matches the two times exactly, 0.499 − 0.5, so only its
    // sign can be refused. With a NaN time the duration is NaN as well, but the shots are checked
    // first and give the message. An infinite duration is not below the last shot, so it needs a
    // check of its own.
    const Case cases[] = {
        {"valid", activeSession("hit", 6, {shot(1, 0.5, {}, 0), shot(2, 0.8, 0.3, {})}), std::nullopt},
        {"badId", ArenaSession({.id = QStringLiteral("Run/1"), .startedAt = {}, .status = QStringLiteral("active")}), badId},
        {"nanTime", activeSession("hit", 6, {shot(1, nan, {}, 0)}), badShots},
        {"nanX", activeSession("hit", 6, {ArenaShot{.x = nan, .y = 0.0, .number = 1, .source = QStringLiteral("mouse")}}), badShots},
        {"negativeSplit", activeSession("hit", 6, {shot(1, 0.5, {}, 0), shot(2, 0.5 - 1e-3, -1e-3, {})}), badShots},
        {"unknownOutcome", activeSession("hit", 6, {}, std::nullopt, QStringLiteral("won")), badOutcome},
        {"claysGoalIntMin", activeSession("clays", std::numeric_limits<int>::min(), {shot(1, 0.5, {}, 3)}), badShots},
        {"infiniteDuration", ArenaSession({.id = QStringLiteral("a"), .status = QStringLiteral("active"),
                                           .duration = std::numeric_limits<double>::infinity()}), badDuration},
    };
    for (const Case &c : cases) {
        // Stays empty when validation doesn't throw, which is what a valid case expects.
        std::optional<QString> failure;
        try {
            c.value.validate();
        } catch (const FormatError &error) {
            failure = error.userText();
        }
        EXPECT_EQ(failure, c.failure) << c.name;
        // Both ways of asking must agree: the yes-or-no answer has to be the same as validation
        // passing without an exception.
        EXPECT_EQ(c.value.isValid(), !c.failure.has_value()) << c.name;
        if (!c.failure) // what validates must read back from its own JSON
            EXPECT_NO_THROW(ArenaSession::fromJson(Json::parse(toCompactJson(c.value.toJson())))) << c.name;
    }
}

// The last check compares addresses and not contents, so a deep copy with equal shots would fail
// it. Copying a session is cheap for that reason, and it holds only as long as no session changes
// its list after construction.
TEST(ArenaSession, keepsItsOwnCopyOfTheShots)
{
    std::vector<ArenaShot> shots{shot(1, 0.5, {}, 0)};
    ArenaSession::Fields fields{.id = QStringLiteral("a"), .status = QStringLiteral("active"), .shots = shots};
    const ArenaSession first(fields);
    shots.push_back(shot(2, 0.9, 0.4, 1));
    EXPECT_EQ(first.shots().size(), 1u);
    const ArenaSession copy = first;
    EXPECT_EQ(&copy.shots(), &first.shots()); // copies share the fixed list
}

TEST(ArenaSessionFigures, countsPointsAndSplits)
{
    // Covers each kind of shot: two hits worth 5, one no-shoot and one plain miss. Each split
    // equals the difference between neighbouring times.
    const ArenaSession s = activeSession("hit", 6,
                                   {ArenaShot{.points = 5, .number = 1, .time = 0.4, .target = 1, .source = "mouse"},
                                    ArenaShot{.points = 5, .number = 2, .time = 1.0, .split = 0.6, .target = 2, .source = "mouse"},
                                    ArenaShot{.noShoot = true, .number = 3, .time = 1.2, .split = 0.2, .source = "mouse"},
                                    ArenaShot{.number = 4, .time = 2.0, .split = 0.8, .source = "mouse"}});
    EXPECT_EQ(s.hits(), 2);
    // The no-shoot counts as a miss as well as in its own figure, so hits and misses add up to the
    // 4 shots.
    EXPECT_EQ(s.misses(), 2);
    EXPECT_EQ(s.noShootCount(), 1);
    // The two hits give 10 and the no-shoot takes 10 away, which leaves 0. The miss has no points
    // and adds nothing.
    EXPECT_EQ(s.totalPoints(), 0);
    // One entry fewer than there are shots, as the first has no split. The average is therefore
    // 1.6 / 3, not 1.6 / 4.
    EXPECT_EQ(s.splits(), (std::vector<double>{0.6, 0.2, 0.8}));
    EXPECT_DOUBLE_EQ(*s.bestSplit(), 0.2);
    EXPECT_DOUBLE_EQ(*s.longestSplit(), 0.8);
    EXPECT_NEAR(*s.averageSplit(), 1.6 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(*s.firstShot(), 0.4);

    // Without shots the split figures and the first shot have no value, so callers must test them
    // before use. The points are a sum and simply 0.
    const ArenaSession empty = activeSession("hit", 6, {});
    EXPECT_FALSE(empty.bestSplit());
    EXPECT_FALSE(empty.averageSplit());
    EXPECT_FALSE(empty.firstShot());
    EXPECT_EQ(empty.totalPoints(), 0);
}

TEST(ArenaSessionFigures, groupSizeAndCentre)
{
    // Later shots get a fixed split of 0.5, so the times passed in have to lie half a second
    // apart.
    auto at = [](int number, double time, double x, double y) {
        return ArenaShot{.x = x, .y = y, .number = number, .time = time,
                         .split = number > 1 ? std::optional<double>(0.5) : std::nullopt, .source = "mouse"};
    };
    // A single position has a centre but no extent: spread and RMS need at least two, and give no
    // value rather than 0.
    const ArenaSession one = activeSession("rings", 10, {at(1, 0.5, 0.2, 0.2)});
    EXPECT_FALSE(one.groupSpread());
    EXPECT_FALSE(one.groupRms());
    EXPECT_DOUBLE_EQ(*one.groupX(), 0.2);

    // The middle shot has no position and is left out of the group. That leaves (0, 0) and (0.3,
    // 0.4), which are 0.5 apart. Their centre is (0.15, 0.2), each lies 0.25 from it, and so the
    // RMS is 0.25.
    const ArenaSession two = activeSession("rings", 10, {at(1, 0.5, 0, 0), shot(2, 1.0, 0.5, {}), at(3, 1.5, 0.3, 0.4)});
    EXPECT_EQ(two.group().size(), 2u);
    EXPECT_DOUBLE_EQ(*two.groupSpread(), 0.5);
    EXPECT_DOUBLE_EQ(*two.groupRms(), 0.25);
    EXPECT_DOUBLE_EQ(*two.groupX(), 0.15);
    EXPECT_DOUBLE_EQ(*two.groupY(), 0.2);
    EXPECT_TRUE(two.precision());

    // The shot hits a target but has no position, so there is no group and no centre.
    EXPECT_FALSE(activeSession("hit", 6, {shot(1, 0.5, {}, 0)}).groupX());
}

TEST(ArenaSessionFigures, sourceLabel)
{
    // One source shared by all shots gives its own label, and differing sources give the mixed
    // one. A source the code doesn't know, such as "touch", is labelled as the mouse, so a new
    // source needs a label of its own to be told apart.
    EXPECT_EQ(activeSession("hit", 6, {}).sourceLabel(), "brak strzałów");
    EXPECT_EQ(activeSession("hit", 6, {shot(1, 0.5, {}, 0, "laser"), shot(2, 1, 0.5, 0, "mouse")}).sourceLabel(), "mieszane");
    EXPECT_EQ(activeSession("hit", 6, {shot(1, 0.5, {}, 0, "mouse"), shot(2, 1, 0.5, 0, "mouse")}).sourceLabel(), "mysz");
    EXPECT_EQ(activeSession("hit", 6, {shot(1, 0.5, {}, 0, "laser")}).sourceLabel(), "laser");
    EXPECT_EQ(activeSession("hit", 6, {shot(1, 0.5, {}, 0, "demo")}).sourceLabel(), "demo");
    EXPECT_EQ(activeSession("hit", 6, {shot(1, 0.5, {}, 0, "touch")}).sourceLabel(), "mysz");
}

TEST(ArenaSessionFigures, hasResults)
{
    // One empty object is enough, since only the presence of an entry matters and not what it
    // holds.
    const Json encounters{{"encounters", Json::array({Json::object()})}};
    const Json stages{{"stages", Json::array({Json::object()})}};
    const Json emptyLists{{"encounters", Json::array()}, {"stages", Json::array()}};
    EXPECT_FALSE(activeSession("hit", 6, {}).hasResults());
    // The shot is a miss, and still counts as a result. An outcome or a course does too, even with
    // no shots at all.
    EXPECT_TRUE(activeSession("hit", 6, {shot(1, 0.5, {}, {})}).hasResults());
    EXPECT_TRUE(activeSession("hit", 6, {}, std::nullopt, QStringLiteral("survived")).hasResults());
    EXPECT_TRUE(ArenaSession({.course = Json::object(), .id = "a"}).hasResults());
    // A list counts only under the mode it belongs to: encounters for patrol, stages for
    // challenges. Left in the settings of another mode, or empty, it does not make a result.
    EXPECT_TRUE(activeSession("patrol", 6, {}, encounters).hasResults());
    EXPECT_FALSE(activeSession("patrol", 6, {}, emptyLists).hasResults());
    EXPECT_FALSE(activeSession("patrol", 6, {}, stages).hasResults());
    EXPECT_TRUE(activeSession("challenge", 6, {}, stages).hasResults());
    EXPECT_FALSE(activeSession("challenge", 6, {}, encounters).hasResults());
}

TEST(ArenaSessionFigures, scoreSummaryByMode)
{
    // Two hits worth 5, one no-shoot, one miss: n = 4, hits = 2, points = 0.
    const std::vector<ArenaShot> shots{
        ArenaShot{.points = 5, .number = 1, .time = 0.4, .target = 1, .source = "mouse"},
        ArenaShot{.points = 5, .number = 2, .time = 1.0, .split = 0.6, .target = 2, .source = "mouse"},
        ArenaShot{.noShoot = true, .number = 3, .time = 1.2, .split = 0.2, .source = "mouse"},
        ArenaShot{.number = 4, .time = 2.0, .split = 0.8, .source = "mouse"}};
    // The entries are plain numbers on purpose: the summary takes the length of the list and
    // doesn't look inside.
    const Json encounters{{"encounters", Json::array({1, 2, 3})}};
    struct Case {
        const char *mode;
        std::optional<Json> settings;
        const char *expected;
    };
    // The goal is 8 throughout. A challenge allows 5 points per target, so 40. A duel shows the
    // rival against a fixed 6, not against the goal. Decision and rings count shots fired, 4 of 8,
    // where the target modes count hits, 2 of 8. Survival drops the total once settings exist
    // without naming one. Missing settings count as 0, and an unknown mode falls back to the plain
    // hit summary.
    const Case cases[] = {
        {"challenge", std::nullopt, "2/8 celów • 0/40 pkt"},
        {"duel", Json{{"rivalHits", 4}}, "2/8 celów • rywal 4/6"},
        {"duel", std::nullopt, "2/8 celów • rywal 0/6"},
        {"clays", Json{{"escaped", 3.0}}, "2/8 rzutek • 4 strzały • odleciały 3"},
        {"clays", std::nullopt, "2/8 rzutek • 4 strzały • odleciały 0"},
        {"patrol", encounters, "2 trafienia • 4 strzały • 0 pkt • 3 spotkania"},
        {"patrol", std::nullopt, "2 trafienia • 4 strzały • 0 pkt • 0 spotkań"},
        {"survival", std::nullopt, "2/8 przeciwników • 4 strzały • 0 pkt • NO-SHOOT 1"},
        {"survival", Json::object(), "2 przeciwników • 4 strzały • 0 pkt • NO-SHOOT 1"},
        {"decision", std::nullopt, "4/8 strzałów • 0 pkt • NO-SHOOT 1"},
        {"rings", std::nullopt, "4/8 strzałów • 0 pkt"},
        {"hit", std::nullopt, "2/8 celów"},
        {"anything", std::nullopt, "2/8 celów"},
    };
    // The shots are passed by value, so each case works on its own copy even though building a
    // session moves them.
    for (const Case &c : cases)
        EXPECT_EQ(activeSession(c.mode, 8, shots, c.settings).scoreSummary(), QString::fromUtf8(c.expected)) << c.mode;
}

TEST(ArenaSessionFigures, outcomeLabelLeadsTheResultSummary)
{
    const ArenaSession won = activeSession("hit", 6, {shot(1, 0.5, {}, 0)}, std::nullopt, QStringLiteral("duel_win"));
    EXPECT_EQ(won.outcomeLabel(), QStringLiteral("WYGRANA — Twój tor ukończony pierwszy"));
    EXPECT_EQ(won.resultSummary(), QStringLiteral("WYGRANA — Twój tor ukończony pierwszy • 1/6 celów"));

    // The reader would refuse this outcome, but a session built in memory can have it. It then has
    // no label, and the summary starts directly with the score, without a stray separator.
    const ArenaSession unknown = activeSession("hit", 6, {shot(1, 0.5, {}, 0)}, std::nullopt, QStringLiteral("won"));
    EXPECT_FALSE(unknown.outcomeLabel());
    EXPECT_EQ(unknown.resultSummary(), QStringLiteral("1/6 celów"));
    // The label can also be looked up from the stored key alone, without a session at hand.
    EXPECT_EQ(ArenaSession::labelOfOutcome("target_limit"), QStringLiteral("SESJA UKOŃCZONA — limit rzutek"));
}
