/*
 * Checks one camera control from its channel map to what a slider needs from it. Parsing either
 * refuses a map that breaks a rule or returns a control with limits, step and options; quantize,
 * fraction, fromFraction and accepts then work on those numbers, and display turns a value into
 * text. The parse tests start from a valid map and change one thing at a time, while the slider
 * and display tests build the control directly and skip parsing.
 */
#include "calibration/camera_hardware_control.h"

#include <gtest/gtest.h>

#include <limits>

namespace velkor {
namespace {

// The parameters are ChannelValue and not integers, so that a test can put text or a real number
// where an integer belongs and leave the rest of the map valid.
ChannelMap rangeMap(ChannelValue value = 50, ChannelValue min = 0, ChannelValue max = 100, ChannelValue step = 1)
{
    return ChannelMap{{"id", "gain"},   {"label", "Wzmocnienie"}, {"kind", "range"}, {"value", value},
                      {"min", min},     {"max", max},             {"step", step},    {"writable", true},
                      {"geometry", false}, {"unit", ""},          {"options", ChannelList{}}};
}

// The map is taken by value, so the change stays in the returned copy and calls can be nested; a
// key already in the map gets the new value.
ChannelMap with(ChannelMap map, const char *key, ChannelValue value)
{
    map.insert(QString::fromLatin1(key), std::move(value));
    return map;
}

ChannelMap without(ChannelMap map, const char *key)
{
    map.remove(QString::fromLatin1(key));
    return map;
}

ChannelList exposureOptions()
{
    return {ChannelMap{{"value", 1}, {"label", "Ręczna"}}, ChannelMap{{"value", 2}, {"label", "Automatyczna"}}};
}

// The limits are fixed at 1 and 2, so a test that uses a larger value has to raise max as well, or
// the value is refused for its range before its options matter.
ChannelMap choiceMap(ChannelList options, ChannelValue value = 2)
{
    return ChannelMap{{"id", "exposureMode"}, {"label", "Ekspozycja"}, {"kind", "choice"}, {"value", value},
                      {"min", 1},              {"max", 2},              {"step", 1},        {"options", options},
                      {"writable", true}};
}

TEST(CameraHardwareControlParse, readsAWellFormedMap)
{
    const auto control = CameraHardwareControl::parse(
        with(with(rangeMap(4600, 2800, 6500, 10), "unit", "K"), "geometry", true));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->id, "gain");
    EXPECT_EQ(control->label, "Wzmocnienie");
    EXPECT_EQ(control->kind, "range");
    EXPECT_EQ(control->unit, "K");
    EXPECT_EQ(control->value, 4600);
    EXPECT_EQ(control->min, 2800);
    EXPECT_EQ(control->max, 6500);
    EXPECT_EQ(control->step, 10);
    EXPECT_TRUE(control->writable);
    EXPECT_TRUE(control->geometry);
    EXPECT_FALSE(control->logScale);
    EXPECT_TRUE(control->options.isEmpty());
}

TEST(CameraHardwareControlParse, refusesMapsThatBreakARule)
{
    struct Case {
        const char *name;
        ChannelValue map;
    };
    // Each entry breaks one rule of a map that would otherwise parse. For "choice value not an
    // option" max is raised to 3, so that the value 3 is within the limits and only the missing
    // option can refuse it.
    const Case cases[] = {
        {"not a map", ChannelList{rangeMap()}},
        {"empty id", with(rangeMap(), "id", "")},
        {"id not text", with(rangeMap(), "id", 3)},
        {"no label", without(rangeMap(), "label")},
        {"unknown kind", with(rangeMap(), "kind", "slider")},
        {"real value", rangeMap(2.5)},
        {"text value", rangeMap("50")},
        {"no step", without(rangeMap(), "step")},
        {"infinite max", rangeMap(50, 0, std::numeric_limits<double>::infinity())},
        {"step 0", rangeMap(50, 0, 100, 0)},
        {"negative step", rangeMap(50, 0, 100, -1)},
        {"min equal to max", rangeMap(5, 5, 5)},
        {"value below min", rangeMap(-1)},
        {"value above max", rangeMap(101)},
        {"choice with one option", choiceMap({ChannelMap{{"value", 2}, {"label", "Automatyczna"}}})},
        {"choice value not an option", with(choiceMap(exposureOptions(), 3), "max", 3)},
        {"choice without options", without(choiceMap(exposureOptions()), "options")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CameraHardwareControl::parse(c.map));
    }
}

TEST(CameraHardwareControlParse, wholeRealsCountAsIntegers)
{
    // Only the fraction matters, not the kind of number: 3.0 passes here, while 2.5 is refused in
    // the cases above.
    const auto control = CameraHardwareControl::parse(rangeMap(3.0, 0.0, 10.0, 1.0));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->value, 3);
    EXPECT_EQ(control->max, 10);
}

TEST(CameraHardwareControlParse, optionsKeepReplyOrderAndSkipBadEntries)
{
    const ChannelList options{ChannelMap{{"value", 2}, {"label", "Auto"}},
                              ChannelMap{{"value", 1}, {"label", "Ręczna"}},
                              ChannelMap{{"value", 2}, {"label", "Automatyczna"}}, // replaces the first label
                              ChannelMap{{"value", 7}, {"label", "poza zakresem"}},
                              ChannelMap{{"value", 1.5}, {"label", "ułamek"}},
                              ChannelMap{{"value", 1}},
                              ChannelValue("Ręczna")};
    // The later label for 2 takes over the first one's place, so 2 still comes before 1. The value
    // 7 is dropped because it lies outside 1..2, and the entry for 1 without a label leaves the
    // earlier "Ręczna" alone.
    const auto control = CameraHardwareControl::parse(choiceMap(options));
    ASSERT_TRUE(control);
    const QList<std::pair<std::int64_t, QString>> expected{{2, "Automatyczna"}, {1, "Ręczna"}};
    EXPECT_EQ(control->options, expected);
}

TEST(CameraHardwareControlParse, logScaleNeedsAPositiveMinimum)
{
    // A logarithm needs a minimum above 0. With a minimum of 0 the map is still accepted and the
    // control only loses its logarithmic scale.
    EXPECT_TRUE(CameraHardwareControl::parse(with(rangeMap(100, 1, 10000), "scale", "log"))->logScale);
    EXPECT_FALSE(CameraHardwareControl::parse(with(rangeMap(100, 0, 10000), "scale", "log"))->logScale);
    EXPECT_FALSE(CameraHardwareControl::parse(with(rangeMap(100, 1, 10000), "scale", "linear"))->logScale);
    // A wrong kind in unit or writable does not refuse the map, unlike in id or value: the unit
    // becomes empty, and the text "true" does not make the control writable.
    EXPECT_EQ(CameraHardwareControl::parse(with(rangeMap(), "unit", 5))->unit, "");
    EXPECT_FALSE(CameraHardwareControl::parse(with(rangeMap(), "writable", "true"))->writable);
}

// Builds a control without parse, so none of its rules are checked here; the value starts at min
// and there are no options.
CameraHardwareControl range(std::int64_t min, std::int64_t max, std::int64_t step, bool logScale = false)
{
    CameraHardwareControl control;
    control.id = "gain";
    control.kind = "range";
    control.min = min;
    control.max = max;
    control.step = step;
    control.value = min;
    control.logScale = logScale;
    return control;
}

TEST(CameraHardwareControlSlider, quantizeSnapsToTheStepWithinTheLimits)
{
    struct Case {
        std::int64_t min, max, step;
        double value;
        std::int64_t expected;
    };
    // Steps are counted from min, not from 0: 17 in 10..20 step 4 is 1.75 steps, rounded to 2,
    // which gives 18. Halves go up, so 35 gives 40 and -6.5 counted from -13 gives -6. When max is
    // off the step, the result stops at the last step below it: 1000 in 0..105 step 10 gives 100,
    // not 105 or 110.
    const Case cases[] = {
        {0, 100, 10, 37, 40},  {0, 100, 10, 104, 100}, {0, 105, 10, 104, 100}, {0, 105, 10, 1000, 100},
        {0, 100, 10, 35, 40},  {0, 100, 10, -5, 0},    {0, 100, 10, -4.9, 0},   {-13, -1, 1, -6.5, -6},
        {3, 2047, 1, 2047, 2047}, {10, 20, 4, 17, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max << " step " << c.step);
        EXPECT_EQ(range(c.min, c.max, c.step).quantize(c.value), c.expected);
    }
}

TEST(CameraHardwareControlSlider, positionsOnLinearAndLogarithmicScales)
{
    const CameraHardwareControl linear = range(0, 200, 1);
    EXPECT_DOUBLE_EQ(linear.fraction(50), 0.25);
    EXPECT_DOUBLE_EQ(linear.fraction(-10), 0.0);
    EXPECT_DOUBLE_EQ(linear.fraction(500), 1.0);
    EXPECT_EQ(linear.fromFraction(0.25), 50);
    EXPECT_EQ(linear.fromFraction(-1), 0);
    EXPECT_EQ(linear.fromFraction(2), 200);

    const CameraHardwareControl log = range(1, 10000, 1, true);
    // On the logarithmic scale the position is ln(100/1) / ln(10000/1) = 0.5, and the way back is
    // 1 * 10000^0.5 = 100. The logarithms are inexact, hence the tolerance.
    EXPECT_NEAR(log.fraction(100), 0.5, 1e-12);
    EXPECT_EQ(log.fromFraction(0.5), 100);
    EXPECT_EQ(log.fromFraction(0), 1);
    EXPECT_EQ(log.fromFraction(1), 10000);

    EXPECT_EQ(range(0, 105, 10).fromFraction(1), 100) << "the end of the slider is the last value on the step";
}

TEST(CameraHardwareControlSlider, acceptsValuesOnTheStepAndAmongTheOptions)
{
    const CameraHardwareControl stepped = range(0, 10, 2);
    EXPECT_TRUE(stepped.accepts(4));
    EXPECT_FALSE(stepped.accepts(3));
    EXPECT_FALSE(stepped.accepts(12));
    EXPECT_FALSE(stepped.accepts(-2));
    CameraHardwareControl choice = range(1, 4, 1);
    // The value 3 is within 1..4 and on the step, so only the option list can refuse it. The kind
    // is still "range" here, which shows that the list decides and not the kind.
    choice.options = {{1, "Ręczna"}, {2, "Automatyczna"}};
    EXPECT_TRUE(choice.accepts(2));
    EXPECT_FALSE(choice.accepts(3));
}

TEST(CameraHardwareControlDisplay, showsExposureTimesInSecondsAndOtherValuesWithTheirUnit)
{
    struct Case {
        const char *unit;
        std::int64_t value;
        const char *expected;
    };
    // exposureLog2 is a power of two in seconds: -7 gives 1/128 s and 3 gives 8 s. exposure100us
    // counts units of 100 µs, so 10000 is one second; shorter times show 1 over the rounded 10000
    // / value, as 333 gives 30.03 and so 1/30 s. The value 0 is shown like 1, which avoids a
    // division by zero. 10050 is 1.005 s and must round up to 1.01, although the nearest double
    // lies just below 1.005.
    const Case cases[] = {
        {"exposureLog2", -7, "1/128 s"}, {"exposureLog2", -5, "1/32 s"}, {"exposureLog2", 3, "8 s"},
        {"exposureLog2", 0, "1 s"},      {"exposure100us", 25000, "2.50 s"}, {"exposure100us", 10000, "1.00 s"},
        {"exposure100us", 100, "1/100 s"}, {"exposure100us", 333, "1/30 s"}, {"exposure100us", 0, "1/10000 s"},
        {"exposure100us", 9999, "1/1 s"}, {"exposure100us", 10005, "1.00 s"}, {"exposure100us", 10050, "1.01 s"},
        {"exposure100us", 1234567, "123.46 s"},
        {"K", 4600, "4600 K"},           {"", -3, "-3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.value);
        // 1234567 lies beyond these limits and is still shown in full, so display does not clamp
        // its value.
        CameraHardwareControl control = range(-100000, 100000, 1);
        control.unit = QString::fromUtf8(c.unit);
        EXPECT_EQ(control.display(c.value), QString::fromUtf8(c.expected));
    }
}

} // namespace
} // namespace velkor
