/*
 * Pins down how timer settings are read from JSON, written back and turned into a start delay.
 * Reading fills absent fields with defaults, clamps numbers into their ranges and throws
 * FormatError for most wrong types, while the calibration flag and the HUD name fall back quietly.
 * The table of read cases covers one rule per row, and the later tests cover non-finite numbers,
 * the round trip through text and the delay choice.
 */
#include "training/training_timer_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

Json parse(const char *text)
{
    // The result is dereferenced unchecked, so only well-formed JSON may be passed in.
    return *tryParseJson(QByteArray(text));
}

TEST(TrainingTimerSettings, emptyObjectReadsAsDefaults)
{
    EXPECT_EQ(TrainingTimerSettings::fromJson(Json::object()), defaultTrainingTimerSettings);
}

TEST(TrainingTimerSettings, defaultsWriteTheFileFormInOrder)
{
    // The whole text is compared, so key order and number form count too: whole doubles keep their
    // ".0", while the version is a plain integer.
    EXPECT_EQ(toCompactJson(defaultTrainingTimerSettings.toJson()),
              "{\"version\":1,\"shooterDistanceMeters\":3.0,\"imageWidthMeters\":3.0,\"distanceCalibrated\":false,"
              "\"voice\":true,\"volume\":0.7,\"voiceVolume\":0.8,\"randomDelay\":true,\"fixedDelay\":3.0,"
              "\"minimumDelay\":2.0,\"maximumDelay\":4.0,\"frequency\":3000.0,\"beepDuration\":0.5,"
              "\"hud\":\"overlay\",\"recentShots\":true,\"shotSound\":true,\"shotVolume\":0.7}");
}

// Fields that a row's expected value does not name keep their defaults, so each row also checks
// that nothing else changed. The name becomes part of the test's name and must be unique, made of
// letters and digits.
struct ReadCase {
    const char *name;
    const char *json;
    TrainingTimerSettings expected;
};

class TrainingTimerSettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TrainingTimerSettingsRead, readsAsExpected)
{
    EXPECT_EQ(TrainingTimerSettings::fromJson(parse(GetParam().json)), GetParam().expected);
}

// Clamping comes before the delays are compared: a minimum of 20 becomes 15. A maximum that is
// present is then raised to the minimum, as 1 is to 5, but an absent one stays at 4. Calibration
// holds only when the flag is a real true and both measurements are present and in range, so a
// distance of 40 is stored as 30 and also clears the flag.
INSTANTIATE_TEST_SUITE_P(Rules, TrainingTimerSettingsRead, ::testing::Values(
        ReadCase{"maximumBelowMinimumRisesToIt", R"({"minimumDelay":5,"maximumDelay":1})",
                 {.minimumDelay = 5.0, .maximumDelay = 5.0}},
        // The absent maximum keeps its default even below the clamped minimum.
        ReadCase{"absentMaximumIgnoresMinimum", R"({"minimumDelay":20})", {.minimumDelay = 15.0, .maximumDelay = 4.0}},
        ReadCase{"nullCountsAsAbsent", R"({"maximumDelay":null,"volume":null,"voice":null})", {}},
        ReadCase{"maximumClampedToFifteen", R"({"maximumDelay":99})", {.maximumDelay = 15.0}},
        ReadCase{"outOfRangeDistanceClearsCalibration",
                 R"({"distanceCalibrated":true,"shooterDistanceMeters":40,"imageWidthMeters":3})",
                 {.shooterDistanceMeters = 30.0, .imageWidthMeters = 3.0, .distanceCalibrated = false}},
        ReadCase{"calibrationNeedsBothMeasurements", R"({"distanceCalibrated":true})", {}},
        ReadCase{"calibrationWithBothInRange",
                 R"({"distanceCalibrated":true,"shooterDistanceMeters":0.5,"imageWidthMeters":20})",
                 {.shooterDistanceMeters = 0.5, .imageWidthMeters = 20.0, .distanceCalibrated = true}},
        ReadCase{"calibrationTextIsFalseNotAnError",
                 R"({"distanceCalibrated":"true","shooterDistanceMeters":5,"imageWidthMeters":2})",
                 {.shooterDistanceMeters = 5.0, .imageWidthMeters = 2.0}},
        ReadCase{"calibrationNumberIsFalse",
                 R"({"distanceCalibrated":1,"shooterDistanceMeters":5,"imageWidthMeters":2})",
                 {.shooterDistanceMeters = 5.0, .imageWidthMeters = 2.0}},
        ReadCase{"hudSideIsOverlay", R"({"hud":"side"})", {}},
        ReadCase{"hudNumberIsOverlay", R"({"hud":2})", {}},
        ReadCase{"hudHidden", R"({"hud":"hidden"})", {.hud = TrainingHudLayout::hidden}},
        ReadCase{"hudBottom", R"({"hud":"bottom"})", {.hud = TrainingHudLayout::bottom}},
        ReadCase{"numbersClampedToRanges", R"({"frequency":1000,"beepDuration":5,"volume":-1,"shotVolume":2})",
                 {.volume = 0.0, .frequency = 2000.0, .beepDuration = 1.0, .shotVolume = 1.0}},
        ReadCase{"switchesRead", R"({"voice":false,"randomDelay":false,"recentShots":false,"shotSound":false})",
                 {.voice = false, .randomDelay = false, .recentShots = false, .shotSound = false}},
        ReadCase{"integersAndAnyVersion", R"({"version":7,"fixedDelay":0,"voiceVolume":1})",
                 {.voiceVolume = 1.0, .fixedDelay = 0.0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TrainingTimerSettings, nonFiniteNumbersTakeTheirDefaults)
{
    // The object is filled directly because JSON text has no way to write NaN or infinity.
    Json object = Json::object();
    object["frequency"] = std::numeric_limits<double>::quiet_NaN();
    // Infinity is not treated as a very large number: the minimum becomes the default 2.0, not the
    // upper limit 15.
    object["minimumDelay"] = std::numeric_limits<double>::infinity();
    object["maximumDelay"] = -std::numeric_limits<double>::infinity();
    object["shooterDistanceMeters"] = std::numeric_limits<double>::quiet_NaN();
    object["imageWidthMeters"] = 3;
    // The width is valid and the flag is set, yet calibration is dropped because the distance is
    // not a usable number.
    object["distanceCalibrated"] = true;
    const auto settings = TrainingTimerSettings::fromJson(object);
    EXPECT_EQ(settings, defaultTrainingTimerSettings);
}

TEST(TrainingTimerSettings, wrongTypesFailTheWholeRead)
{
    // These fields do not convert between types: a quoted number, a number for a switch or a
    // boolean for a volume throws, and no partly read settings come back.
    for (const char *text : {R"({"voice":"yes"})", R"({"frequency":"3000"})", R"({"volume":true})",
                             R"({"randomDelay":1})", R"({"maximumDelay":[4]})", R"({"shotSound":{}})",
                             R"({"shooterDistanceMeters":"3"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TrainingTimerSettings::fromJson(parse(text)), FormatError);
    }
    // The root must be an object; an empty array is not taken as empty settings.
    EXPECT_THROW(TrainingTimerSettings::fromJson(Json::array()), FormatError);
}

TEST(TrainingTimerSettings, savedValuesInRangeReadBackFieldByField)
{
    // Each value differs from its default, so a field forgotten in writing or reading would come
    // back as the default and fail the comparison. Equal delays of 1.5 also show that a maximum
    // equal to the minimum is kept.
    const TrainingTimerSettings saved{.shooterDistanceMeters = 7.25, .imageWidthMeters = 2.4,
                                      .distanceCalibrated = true, .voice = false, .volume = 0.35,
                                      .voiceVolume = 0.1, .randomDelay = false, .fixedDelay = 0.0,
                                      .minimumDelay = 1.5, .maximumDelay = 1.5, .frequency = 2222.0,
                                      .beepDuration = 0.2, .hud = TrainingHudLayout::bottom, .recentShots = false,
                                      .shotSound = false, .shotVolume = 0.0};
    // Going through bytes and not just the Json value puts the number formatting under test as
    // well.
    const Json written = *tryParseJson(toCompactJsonBytes(saved.toJson()));
    EXPECT_EQ(TrainingTimerSettings::fromJson(written), saved);

    // The calibration flag survives only together with in-range measurements.
    TrainingTimerSettings far = saved;
    // Writing does not clamp or clear anything here that reading would miss: 45 ends up as 30 and
    // the flag is lost by the time the settings are back.
    far.shooterDistanceMeters = 45.0;
    const auto read = TrainingTimerSettings::fromJson(*tryParseJson(toCompactJsonBytes(far.toJson())));
    EXPECT_FALSE(read.distanceCalibrated);
    EXPECT_EQ(read.shooterDistanceMeters, 30.0);
}

TEST(TrainingTimerSettings, chooseDelay)
{
    int draws = 0;
    // Counts its calls, so the test can tell whether a delay used the random source at all.
    const UniformDraw counting = [&draws] {
        ++draws;
        return 0.5;
    };

    const TrainingTimerSettings fixed{.randomDelay = false, .fixedDelay = 6.5};
    EXPECT_EQ(fixed.chooseDelay(counting), 6.5);
    EXPECT_EQ(draws, 0) << "a fixed delay draws nothing";

    const TrainingTimerSettings random{.minimumDelay = 2.0, .maximumDelay = 4.0};
    // A draw of 0.5 lands halfway between the limits: 2.0 + 0.5 * (4.0 - 2.0) = 3.0. A draw of 0
    // gives the minimum itself.
    EXPECT_EQ(random.chooseDelay(counting), 3.0);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(random.chooseDelay([] { return 0.0; }), 2.0);

    // Read from {"minimumDelay":20}: the range runs downwards from 15 to 4.
    const auto inverted = TrainingTimerSettings::fromJson(parse(R"({"minimumDelay":20})"));
    // Only the bounds are checked, since the minimum of 15 lies above the maximum of 4. On a
    // straight line between them, 0.25 would give 15 - 0.25 * 11 = 12.25.
    for (const double u : {0.0, 0.25, 0.999999}) {
        const double delay = inverted.chooseDelay([u] { return u; });
        EXPECT_GE(delay, 4.0);
        EXPECT_LE(delay, 15.0);
    }
}

TEST(TrainingTimerSettings, hudNames)
{
    for (const auto layout : {TrainingHudLayout::overlay, TrainingHudLayout::bottom, TrainingHudLayout::hidden})
        EXPECT_EQ(trainingHudLayoutFromName(trainingHudLayoutName(layout)), layout);
    // Names are matched with their case, so a capital letter is enough to find no layout.
    EXPECT_FALSE(trainingHudLayoutFromName(u"Overlay"));
}

} // namespace
} // namespace velkor
