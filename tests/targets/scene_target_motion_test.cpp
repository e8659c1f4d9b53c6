/*
 * Checks a target's motion along waypoints from three sides: the position computed for a base
 * point and a time, the copy with changed settings, and the JSON form. The position tests build
 * their motions directly through a helper that skips the strict reader, so they can also pass
 * durations and paths the reader refuses. The reader test then feeds JSON with single faults and
 * expects one fixed message, and the last test takes a motion through reading, writing and reading
 * again.
 */
#include "targets/scene_target_motion.h"

#include "record_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;
using velkor::test::formatErrorOf;
using velkor::test::json;

namespace {

// Fills the fields directly, with no range check, so a test can make a motion with a zero or NaN
// duration or with no waypoints.
SceneTargetMotion path(QList<QPointF> waypoints, double seconds, bool loop, bool pingPong, double delay = 0.0)
{
    SceneTargetMotion motion;
    motion.waypoints = std::move(waypoints);
    motion.seconds = seconds;
    motion.delay = delay;
    motion.loop = loop;
    motion.pingPong = pingPong;
    return motion;
}

// The tolerance is absolute and leaves room only for rounding in the interpolation; the label
// tells which sample failed.
void expectNear(QPointF actual, QPointF expected, const char *label)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-12) << label;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-12) << label;
}

} // namespace

TEST(SceneTargetMotion, oneWaypointThereAndBackInALoop)
{
    const QPointF base(0.5, 0.5);
    const SceneTargetMotion motion = path({QPointF(0.7, 0.5)}, 4.0, true, true);
    struct Case {
        double t;
        double x;
    };
    // The 4 seconds cover one way, so there and back takes 8. At 6 the target is halfway home: 0.7
    // - 0.2 * 2 / 4 = 0.6. 804 is 100 full rounds plus 4 seconds, hence the far end again.
    const Case cases[] = {{0, 0.5}, {1, 0.55}, {2, 0.6}, {4, 0.7}, {6, 0.6}, {8, 0.5}, {9, 0.55}, {804, 0.7}};
    for (const Case &c : cases)
        expectNear(motion.positionAt(base, c.t), QPointF(c.x, 0.5), std::to_string(c.t).c_str());

    // Without a loop the motion rests where its last pass ended: at the base after going there and
    // back, at the waypoint after one way.
    expectNear(path({QPointF(0.7, 0.5)}, 4.0, false, true).positionAt(base, 100), base, "no loop, ping-pong");
    expectNear(path({QPointF(0.7, 0.5)}, 4.0, false, false).positionAt(base, 100), QPointF(0.7, 0.5),
               "no loop, one way");
    // A loop without ping-pong starts every pass again at the base.
    const SceneTargetMotion oneWayLoop = path({QPointF(0.7, 0.5)}, 4.0, true, false);
    expectNear(oneWayLoop.positionAt(base, 3.999), QPointF(0.5 + 0.2 * 3.999 / 4, 0.5), "end of pass");
    expectNear(oneWayLoop.positionAt(base, 4), base, "next pass");
}

TEST(SceneTargetMotion, segmentsShareThePassTimeEqually)
{
    const QPointF base(0.0, 0.0);
    // The two segments are 0.4 and 0.8 long, yet each gets 1 of the 2 seconds, so the target moves
    // twice as fast on the second. The base is the start of the first segment and isn't listed as
    // a waypoint.
    const SceneTargetMotion motion = path({QPointF(0.4, 0.0), QPointF(0.4, 0.8)}, 2.0, false, false);
    expectNear(motion.positionAt(base, 0.5), QPointF(0.2, 0.0), "halfway to the first");
    expectNear(motion.positionAt(base, 1.0), QPointF(0.4, 0.0), "on the first");
    expectNear(motion.positionAt(base, 1.5), QPointF(0.4, 0.4), "halfway to the second");
    expectNear(motion.positionAt(base, 2.0), QPointF(0.4, 0.8), "on the second");
    expectNear(motion.positionAt(base, 50.0), QPointF(0.4, 0.8), "stays at the end");
}

TEST(SceneTargetMotion, delayAndDegenerateInputsLeaveTheTargetAtItsBase)
{
    const QPointF base(0.5, 0.5);
    const SceneTargetMotion delayed = path({QPointF(0.9, 0.5)}, 1.0, false, false, 3.0);
    EXPECT_EQ(delayed.positionAt(base, 3.0), base);
    // A ten-thousandth of the 1 second pass over a distance of 0.4 gives about 0.50004, so motion
    // begins smoothly once the delay is over, with no jump.
    const QPointF justStarted = delayed.positionAt(base, 3.0001);
    EXPECT_GT(justStarted.x(), 0.5);
    EXPECT_LT(justStarted.x(), 0.5001);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const SceneTargetMotion motion = path({QPointF(0.9, 0.5)}, 1.0, true, true);
    EXPECT_EQ(motion.positionAt(base, nan), base);
    EXPECT_EQ(motion.positionAt(base, inf), base);
    EXPECT_EQ(motion.positionAt(base, -inf), base);
    EXPECT_EQ(path({}, 1.0, true, false).positionAt(base, 0.5), base);
    // Paths built in code, not read: a zero or non-finite duration must not divide its way into NaN.
    EXPECT_EQ(path({QPointF(0.9, 0.5)}, 0.0, true, true).positionAt(base, 2.0), base);
    EXPECT_EQ(path({QPointF(0.9, 0.5)}, nan, false, false).positionAt(base, 2.0), base);
    // 1e300 / 1e-320 overflows to infinity even though both numbers are finite and positive, so
    // checking the duration alone would not be enough.
    EXPECT_EQ(path({QPointF(0.9, 0.5)}, 1e-320, true, false).positionAt(base, 1e300), base);
    // Here the quotient, about 1e301, stays finite, but doubles of that size lie far more than one
    // pass apart. The place within the pass is therefore arbitrary, and only its bounds are
    // checked.
    const QPointF far = path({QPointF(0.9, 0.5)}, 0.1, true, false).positionAt(base, 1e300);
    EXPECT_TRUE(std::isfinite(far.x()) && far.x() >= 0.5 && far.x() <= 0.9);
}

TEST(SceneTargetMotion, copyWithNeverTakesANonPositiveDuration)
{
    const SceneTargetMotion motion = path({QPointF(0.9, 0.5)}, 2.0, false, false);
    // A refused duration leaves the old 2.0 in place; it is neither clamped nor reported.
    EXPECT_EQ(motion.copyWith({.seconds = 0.0}).seconds, 2.0);
    EXPECT_EQ(motion.copyWith({.seconds = -1.0}).seconds, 2.0);
    EXPECT_EQ(motion.copyWith({.seconds = std::numeric_limits<double>::infinity()}).seconds, 2.0);
    // Fields not named in the argument keep their values, as the waypoints show.
    const SceneTargetMotion changed = motion.copyWith({.seconds = 5.0, .loop = true});
    EXPECT_EQ(changed.seconds, 5.0);
    EXPECT_TRUE(changed.loop);
    EXPECT_EQ(changed.waypoints, motion.waypoints);
}

TEST(SceneTargetMotion, strictReaderRefusesEveryFault)
{
    const QString error = QStringLiteral("Nieprawidłowa ścieżka ruchu celu.");
    std::string seventeen = "[";
    for (int i = 0; i < 17; ++i)
        seventeen += (i ? "," : "") + std::string("[0.5,0.5]");
    seventeen += "]";
    // Cutting at the last ",[" removes the seventeenth point together with the closing bracket,
    // which is then put back. Sixteen points are the most accepted.
    std::string sixteen = seventeen.substr(0, seventeen.rfind(",[")) + "]";
    // Both parts are pasted in as raw JSON text, so a case can hold wrong types or leave out keys.
    const auto with = [](const std::string &waypoints, const std::string &rest) {
        return R"({"waypoints": )" + waypoints + ", " + rest + "}";
    };
    const std::string good = R"("seconds": 4, "delay": 0, "loop": true, "pingPong": false)";
    struct Case {
        std::string text;
        bool accepted;
    };
    // Accepted cases sit on the limits: coordinates 0 and 1, seconds 0.1 and 3600, delay 0 and
    // 86400. Refused ones mostly break one rule each, so a failure points at that rule. Numbers in
    // quotes and 1 in place of true are not converted, and a missing key gets no default.
    const Case cases[] = {
        {with("[[0.5,0.5]]", good), true},
        {with(sixteen, good), true},
        {with("[[0,1]]", R"("seconds": 3600, "delay": 86400, "loop": false, "pingPong": true)"), true},
        {with("[[0,1]]", R"("seconds": 0.1, "delay": 0.0, "loop": false, "pingPong": true)"), true},
        {"[]", false},
        {R"({"seconds": 4, "delay": 0, "loop": true, "pingPong": false})", false},
        {with(seventeen, good), false},
        {with("[]", good), false},
        {with("[[0.5]]", good), false},
        {with("[[0.5,1.2]]", good), false},
        {with("[[0.5,-0.1]]", good), false},
        {with("[[0.5,0.5,0.5]]", good), false},
        {with(R"([["0.5",0.5]])", good), false},
        {with("[0.5]", good), false},
        {with("[[0.5,0.5]]", R"("seconds": 0.05, "delay": 0, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 3601, "delay": 0, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": "4", "delay": 0, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "delay": -1, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "delay": 86401, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "loop": true, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "delay": 0, "loop": 1, "pingPong": false)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "delay": 0, "loop": true)"), false},
        {with("[[0.5,0.5]]", R"("seconds": 4, "delay": 0, "loop": true, "pingPong": null)"), false},
    };
    for (const Case &c : cases) {
        // Only FormatError becomes a message; another exception type would escape and fail the
        // test.
        const QString message = formatErrorOf([&] { SceneTargetMotion::fromJson(Json::parse(c.text)); });
        EXPECT_EQ(message, c.accepted ? QString() : error) << c.text;
    }

    // Non-finite values can only come from JSON built in code.
    Json motion = Json::parse(with("[[0.5,0.5]]", good));
    motion["seconds"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(formatErrorOf([&] { SceneTargetMotion::fromJson(motion); }), error);
    // Parsed afresh so that the infinite duration is gone and the NaN coordinate is the only fault
    // left. NaN compares false with both limits, so a check for "below 0 or above 1" alone would
    // let it through.
    motion = Json::parse(with("[[0.5,0.5]]", good));
    motion["waypoints"][0][1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(formatErrorOf([&] { SceneTargetMotion::fromJson(motion); }), error);
}

TEST(SceneTargetMotion, writesRealsAndReadsBackEqual)
{
    const SceneTargetMotion motion = SceneTargetMotion::fromJson(
        json(R"({"waypoints": [[1, 0], [0.25, 0.75]], "seconds": 4, "delay": 2, "loop": false, "pingPong": true})"));
    // The whole numbers read in, such as 1 and 4, come out as 1.0 and 4.0, and the text comparison
    // also fixes the order of the keys.
    EXPECT_EQ(toCompactJson(motion.toJson()),
              R"({"waypoints":[[1.0,0.0],[0.25,0.75]],"seconds":4.0,"delay":2.0,"loop":false,"pingPong":true})");
    EXPECT_EQ(SceneTargetMotion::fromJson(motion.toJson()), motion);
}
