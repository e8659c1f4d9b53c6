// Where a tap-down on the projection stage starts or stops the run, becomes a shot, or does nothing.
#include "home_model/stage_tap_rules.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct TapCase {
    const char *name;
    QSizeF size;
    QPointF point;
    bool panelOpen;
    StageTap expected;
};

constexpr double W = 1280;
constexpr double H = 720;

const TapCase tapCases[] = {
    // The start/stop rectangle, its edges included.
    {"startStopBottomRightCorner", {W, H}, {W - 24, H - 24}, false, StageTap::startStop},
    {"rightOfStartStop", {W, H}, {W - 23, H - 24}, false, StageTap::none},
    {"startStopTopLeftCorner", {W, H}, {W - 224, H - 90}, false, StageTap::startStop},
    {"leftOfStartStop", {W, H}, {W - 225, H - 60}, false, StageTap::none},
    // The band under the top bar and the control bar's band.
    {"aboveShotLimit", {W, H}, {400, 85}, false, StageTap::none},
    {"atShotLimit", {W, H}, {400, 86}, false, StageTap::shot},
    {"lowestShotRow", {W, H}, {400, H - 110}, false, StageTap::shot},
    {"controlBarBand", {W, H}, {400, H - 109}, false, StageTap::none},
    // The score overlay's corner.
    {"scoreOverlayCorner", {W, H}, {W - 100, 300}, false, StageTap::none},
    {"leftOfScoreOverlay", {W, H}, {W - 300, 300}, false, StageTap::shot},
    {"belowScoreOverlay", {W, H}, {W - 100, 360}, false, StageTap::shot},
    // The open panel takes every tap.
    {"panelOpenStartStop", {W, H}, {W - 24, H - 24}, true, StageTap::none},
    {"panelOpenTrainingArea", {W, H}, {400, 300}, true, StageTap::none},
    // A stage narrower than 1040 px has the two-row top bar, 120 px high: a tap on it is no shot.
    {"narrowTopBar", {1039, 720}, {400, 119}, false, StageTap::none},
    {"belowNarrowTopBar", {1039, 720}, {400, 120}, false, StageTap::shot},
    {"wideStageUnderOneRowBar", {1040, 720}, {400, 86}, false, StageTap::shot},
};

class StageTapRules : public ::testing::TestWithParam<TapCase> {};

TEST_P(StageTapRules, tapLandsWhereExpected)
{
    const TapCase &c = GetParam();
    EXPECT_EQ(stageTapAt(c.size, c.point, c.panelOpen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StageTapRules, ::testing::ValuesIn(tapCases),
                         [](const ::testing::TestParamInfo<TapCase> &info) { return std::string(info.param.name); });

TEST(StageStartStopRect, sitsTwentyFourPixelsFromTheRightAndBottom)
{
    EXPECT_EQ(stageStartStopRect({1280, 720}), QRectF(1056, 630, 200, 66));
}

} // namespace
} // namespace velkor
