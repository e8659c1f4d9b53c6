/*
 * Pins how laser detection settings are read from JSON, written back, copied and shared as
 * built-in profiles. Reading is forgiving: a bad value costs only its own field, and a number out
 * of range moves to the nearest bound. Copying applies no bounds, and writing rounds to whole
 * numbers. Most tests flatten a profile into a list of its eight numbers and compare that with the
 * expected list.
 */
#include "calibration/laser_detection_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace velkor;

namespace {

// The order here is the contract for each expected list below, so a field added or moved must
// change those lists as well. Whole-number fields are compared as doubles too.
std::vector<double> numbers(const LaserDetectionSettings &s)
{
    return {s.redThreshold, s.sensitivity, s.brightRiseMinimum, s.brightChromaRiseMinimum,
            s.sceneRedPixelLimit, s.minArea, s.maxArea, s.debounceMs};
}

const std::vector<double> indoorNumbers{72, 58, 14, 8, 9, 4, 4200, 160};

} // namespace

TEST(LaserDetectionSettings, emptyOrNonObjectInputReadsAsIndoorDefaults)
{
    // An empty object, null, an array and a string must all give a full profile, not a null
    // pointer or an exception.
    for (const Json &input : {Json::object(), Json(nullptr), Json::array({1, 2}), Json("text")}) {
        const auto settings = LaserDetectionSettings::fromJson(input);
        EXPECT_EQ(settings->profileName, QStringLiteral("Czerwony laser / indoor")) << input.dump();
        EXPECT_EQ(numbers(*settings), indoorNumbers) << input.dump();
    }
}

TEST(LaserDetectionSettings, nameIsTrimmedAndFallsBackToProfileNameOnlyWhenAbsent)
{
    struct Case {
        const char *json;
        const char *expected;
    };
    // The name is trimmed first and then tested for being empty, so three spaces give the default
    // while " Mój " loses only its outer spaces. An explicit null counts as absent and lets
    // "profileName" in; an empty string does not.
    const Case cases[] = {
        {R"({"name": "   "})", "Czerwony laser / indoor"},
        {R"({"name": " Mój "})", "Mój"},
        {R"({"profileName": "Stary"})", "Stary"},
        {R"({"name": null, "profileName": "Stary"})", "Stary"},
        {R"({"name": "Nowy", "profileName": "Stary"})", "Nowy"},
        // A "name" of the wrong type is not absent: it means the default, not "profileName".
        {R"({"name": 5, "profileName": "Stary"})", "Czerwony laser / indoor"},
        {R"({"name": "", "profileName": "Stary"})", "Czerwony laser / indoor"},
        {R"({"profileName": ["x"]})", "Czerwony laser / indoor"},
    };
    for (const Case &c : cases) {
        const auto settings = LaserDetectionSettings::fromJson(Json::parse(c.json));
        EXPECT_EQ(settings->profileName, QString::fromUtf8(c.expected)) << c.json;
    }
}

TEST(LaserDetectionSettings, numbersTakeDefaultsForBadValuesAndAreClampedToTheirRanges)
{
    struct Case {
        const char *json;
        // A pointer to member lets one table check a different field in each row.
        double LaserDetectionSettings::*member;
        double expected;
    };
    using S = LaserDetectionSettings;
    // A number outside the range moves to the nearer bound: 120 becomes 95 and 12 becomes 40. A
    // value of another type, even the string "80", gives the default 72. Fractions survive
    // reading, as 80.25 shows.
    const Case cases[] = {
        {R"({"redThreshold": 120})", &S::redThreshold, 95},
        {R"({"redThreshold": 12})", &S::redThreshold, 40},
        {R"({"redThreshold": "80"})", &S::redThreshold, 72},
        {R"({"redThreshold": true})", &S::redThreshold, 72},
        {R"({"redThreshold": 80.25})", &S::redThreshold, 80.25},
        {R"({"maxArea": 600})", &S::maxArea, 600},
        {R"({"sensitivity": 0})", &S::sensitivity, 10},
        {R"({"sensitivity": 101})", &S::sensitivity, 100},
        {R"({"brightRiseMinimum": 3})", &S::brightRiseMinimum, 4},
        {R"({"brightChromaRiseMinimum": 21})", &S::brightChromaRiseMinimum, 20},
        {R"({"sceneRedPixelLimit": 1})", &S::sceneRedPixelLimit, 3},
        {R"({"minArea": 1000})", &S::minArea, 160},
        {R"({"debounceMs": null})", &S::debounceMs, 160},
        {R"({"debounceMs": 30})", &S::debounceMs, 60},
        {R"({"debounceMs": 451})", &S::debounceMs, 450},
        {R"({"debounceMs": {"a": 1}})", &S::debounceMs, 160},
    };
    for (const Case &c : cases) {
        const auto settings = LaserDetectionSettings::fromJson(Json::parse(c.json));
        EXPECT_EQ((*settings).*c.member, c.expected) << c.json;
    }

    // Non-finite numbers take the default rather than a bound.
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        // Built in code because JSON text has no way to write infinity or NaN.
        const auto settings = LaserDetectionSettings::fromJson(Json{{"maxArea", bad}, {"minArea", bad}});
        EXPECT_EQ(settings->maxArea, 4200);
        EXPECT_EQ(settings->minArea, 4);
    }
}

// The tuning file keeps one profile per scene; a number too large for a double in one field must cost that
// field only, not the scene's profile or the rest of the file.
TEST(LaserDetectionSettings, numberBeyondTheDoubleRangeInATuningFileTakesItsDefault)
{
    // 1e400 lies beyond the largest double, about 1.8e308. Valid fields stand beside the oversized
    // ones to show that they keep their own values.
    const char *text = R"({"scene": {"maxArea": 1e400, "redThreshold": 80},
                           "other": {"minArea": -1e400, "debounceMs": 2000e400, "sensitivity": 70}})";
    const JsonParseResult parsed = parseJson(QByteArray(text));
    // Must stop the test on failure, since the parsed value is dereferenced next.
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();

    const auto scene = LaserDetectionSettings::fromJson(parsed.value->at("scene"));
    EXPECT_EQ(scene->maxArea, 4200);
    EXPECT_EQ(scene->redThreshold, 80);
    const auto other = LaserDetectionSettings::fromJson(parsed.value->at("other"));
    EXPECT_EQ(other->minArea, 4);
    EXPECT_EQ(other->debounceMs, 160);
    EXPECT_EQ(other->sensitivity, 70);
}

TEST(LaserDetectionSettings, writerRoundsHalvesAwayFromZeroToIntegersInFieldOrder)
{
    // 72.5 tells the rounding rules apart: away from zero gives 73, while rounding halves to even
    // would give 72. 72.4 shows that this is not rounding up.
    const auto settings = LaserDetectionSettings::indoor()->copyWith(
        {.profileName = QStringLiteral("Próba"), .redThreshold = 72.5, .sensitivity = 72.4, .minArea = 3.5});
    const Json json = settings->toJson();
    // Comparing the text fixes the key order and the integer form as well as the values; 73.0 in
    // place of 73 would fail.
    EXPECT_EQ(json.dump(), R"({"name":"Próba","redThreshold":73,"sensitivity":72,"brightRiseMinimum":14,)"
                           R"("brightChromaRiseMinimum":8,"sceneRedPixelLimit":9,"minArea":4,"maxArea":4200,)"
                           R"("debounceMs":160})");
    EXPECT_TRUE(json["redThreshold"].is_number_integer());

    // Reading back returns the rounded 73, not the 72.5 that was written.
    const auto back = LaserDetectionSettings::fromJson(json);
    EXPECT_EQ(back->profileName, QStringLiteral("Próba"));
    EXPECT_EQ(numbers(*back), (std::vector<double>{73, 72, 14, 8, 9, 4, 4200, 160}));
}

TEST(LaserDetectionSettings, copyWithReplacesOnlyGivenFieldsWithoutClampingAndMakesANewInstance)
{
    const auto &indoor = LaserDetectionSettings::indoor();
    // A debounce of 5 would be raised to 60 by fromJson; copyWith keeps it as given.
    const auto copy = indoor->copyWith({.maxArea = 20000, .debounceMs = 5});
    // Compares pointers, so this is about identity and not about values.
    EXPECT_NE(copy, indoor);
    EXPECT_EQ(copy->profileName, indoor->profileName);
    EXPECT_EQ(numbers(*copy), (std::vector<double>{72, 58, 14, 8, 9, 4, 20000, 5}));
    // The indoor profile is shared, so a copy that altered it would change the defaults seen
    // elsewhere.
    EXPECT_EQ(numbers(*indoor), indoorNumbers);

    const auto unchanged = indoor->copyWith({});
    EXPECT_NE(unchanged, indoor);
    EXPECT_EQ(numbers(*unchanged), indoorNumbers);
}

TEST(LaserDetectionSettings, builtInProfilesHoldTheirValuesAndAreSharedInstances)
{
    struct Case {
        const LaserDetectionSettingsPtr &profile;
        const char *name;
        std::vector<double> values;
    };
    // Indoor and Precision Lab hold the same numbers and differ only in name.
    const Case cases[] = {
        {LaserDetectionSettings::indoor(), "Czerwony laser / indoor", indoorNumbers},
        {LaserDetectionSettings::precisionLab(), "Precision Lab / sprawdzone", indoorNumbers},
        {LaserDetectionSettings::outdoor(), "Czerwony laser / outdoor", {78, 64, 14, 8, 9, 22, 3600, 180}},
        {LaserDetectionSettings::brightProjector(), "Czerwony laser / projektor jasny",
         {84, 72, 14, 8, 9, 24, 2600, 220}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.profile->profileName, QString::fromUtf8(c.name));
        EXPECT_EQ(numbers(*c.profile), c.values) << c.name;
    }
    // Repeated calls must return one instance, because the runtime takes a different pointer for a
    // change and would signal without need.
    EXPECT_EQ(LaserDetectionSettings::indoor(), LaserDetectionSettings::indoor());
    // Equal values, yet two distinct profiles.
    EXPECT_NE(LaserDetectionSettings::indoor(), LaserDetectionSettings::precisionLab());
}
