/*
 * These tests pin down which JSON records become visual settings and how settings are written
 * back. A table feeds texts to fromJson(), which gives either a complete record or nothing, with
 * no partly filled result. A last test checks the written form and reads it back.
 */
#include "calibration/scene_visual_settings.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// One table row. The name becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores. An empty expected value means the record is refused.
struct ReadCase {
    const char *name;
    const char *json;
    std::optional<SceneVisualSettings> expected;
};

class SceneVisualSettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SceneVisualSettingsRead, acceptsOnlyCompleteInRangeRecords)
{
    const ReadCase &row = GetParam();
    const std::optional<SceneVisualSettings> read = SceneVisualSettings::fromJson(Json::parse(row.json));
    // Stops on a mismatch, so the comparisons below do not read an empty expected value.
    ASSERT_EQ(read.has_value(), row.expected.has_value()) << row.json;
    if (read) {
        EXPECT_EQ(read->filterStrength, row.expected->filterStrength);
        EXPECT_EQ(read->brightness, row.expected->brightness);
        EXPECT_EQ(read->paletteEnabled, row.expected->paletteEnabled);
    }
}

const std::optional<SceneVisualSettings> none;

// Brightness is accepted from 0.2 to 1, both included: 0.19 and 1.01 are refused. A missing or
// null flag means on, but a flag of another type refuses the whole record instead of falling back
// to on.
INSTANTIATE_TEST_SUITE_P(Table, SceneVisualSettingsRead, ::testing::Values(
        ReadCase{"missingFlagMeansOn", R"({"filterStrength":0.3,"brightness":0.8})", SceneVisualSettings{0.3, 0.8, true}},
        ReadCase{"nullFlagMeansOn", R"({"filterStrength":0.3,"brightness":0.8,"paletteEnabled":null})",
                 SceneVisualSettings{0.3, 0.8, true}},
        ReadCase{"wholeNumbersAndFalse", R"({"filterStrength":1,"brightness":1,"paletteEnabled":false})",
                 SceneVisualSettings{1.0, 1.0, false}},
        ReadCase{"lowerBounds", R"({"filterStrength":0,"brightness":0.2})", SceneVisualSettings{0.0, 0.2, true}},
        ReadCase{"brightnessBelowRange", R"({"filterStrength":0.3,"brightness":0.19})", none},
        ReadCase{"brightnessAboveRange", R"({"filterStrength":0.3,"brightness":1.01})", none},
        ReadCase{"brightnessText", R"({"filterStrength":0.3,"brightness":"0.8"})", none},
        ReadCase{"strengthNegative", R"({"filterStrength":-0.1,"brightness":0.8})", none},
        ReadCase{"flagText", R"({"filterStrength":0.3,"brightness":0.8,"paletteEnabled":"true"})", none},
        ReadCase{"flagNumber", R"({"filterStrength":0.3,"brightness":0.8,"paletteEnabled":1})", none},
        ReadCase{"strengthBoolean", R"({"filterStrength":true,"brightness":0.8})", none},
        ReadCase{"strengthMissing", R"({"brightness":0.8})", none},
        ReadCase{"notAnObject", R"([0.3,0.8,true])", none}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SceneVisualSettings, writesThreeKeysInOrderWithRealNumbers)
{
    const SceneVisualSettings settings{1.0, 0.5, false};
    // A strength of 1 is written as 1.0, so whole values stay real numbers in the file.
    EXPECT_EQ(toCompactJson(settings.toJson()), R"({"filterStrength":1.0,"brightness":0.5,"paletteEnabled":false})");
    EXPECT_EQ(SceneVisualSettings::fromJson(settings.toJson()), settings);
}

} // namespace
