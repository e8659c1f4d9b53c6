// The score overlay's content, width and language, and the calibration badge's three states.
#include "stage_view/calibration_status_badge_view.h"
#include "stage_view/score_overlay_view.h"

#include "calibration/camera_calibration.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/training_status.h"
#include "training/training_hud_view.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Builds one shot for the tests below. Their lists run newest first, so the highest number leads
// and shot 1 comes last, with a split equal to its time.
ShotRow row(int number, double time, double split, bool hit)
{
    ShotRow r;
    r.number = number;
    r.time = time;
    r.split = split;
    r.isHit = hit;
    return r;
}

// Switches the language for one test and puts the previous one back.
class LanguageScope {
public:
    // The initializer reads the current language before the body overwrites it; the selection is
    // shared by the whole process, so it has to be saved first.
    explicit LanguageScope(QLocale::Language language) : m_previous(AppLanguage::selected().value())
    {
        AppLanguage::selected().setValue(QLocale(language));
    }
    // Runs at the end of the enclosing block, also when a failed ASSERT returns early, so the next
    // test does not inherit the language.
    ~LanguageScope() { AppLanguage::selected().setValue(m_previous); }

private:
    QLocale m_previous;
};

TEST(ScoreOverlay, hiddenResultsLeaveOnlyTheThreeButtons)
{
    // Each button gets a callback here, which is what the enabled checks rest on; an overlay built
    // with none has them disabled.
    ScoreOverlay overlay({.openTimerSettings = [] {}, .toggleLaserTuning = [] {}, .openResults = [] {}});
    ScoreOverlayData data;
    data.timerSettings.hud = TrainingHudLayout::hidden;
    // A shot is present, so the results are hidden by the layout setting and not for want of data.
    data.shotRows = {row(1, 1.2, 1.2, true)};
    overlay.setData(data);
    // A child widget reports itself visible only once its window is shown. Without this call the
    // two EXPECT_FALSE checks would pass for any layout.
    overlay.show();
    EXPECT_FALSE(overlay.hud()->isVisible());
    EXPECT_FALSE(overlay.scoreLine()->isVisible());
    for (QToolButton *button : {overlay.settingsButton(), overlay.laserButton(), overlay.historyButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST(ScoreOverlay, withoutAHomeScreenItsButtonsAreDisabled)
{
    ScoreOverlay overlay({});
    for (QToolButton *button : {overlay.settingsButton(), overlay.laserButton(), overlay.historyButton()})
        EXPECT_FALSE(button->isEnabled());
}

// The first shot is the time of the last row and the last split is that of the front row. In
// threeShots this gives 1.5 and 0.4, and two hits of three make an accuracy of 200/3. A lone shot
// has no last split although its row carries 1.5.
TEST(ScoreOverlay, resultsCountFromTheOldestShotAndSplitFromTheNewest)
{
    struct Case {
        const char *name;
        QList<ShotRow> rows;
        std::optional<double> firstShot;
        std::optional<double> lastSplit;
        int shotCount;
        QString hits;
        double accuracy;
    };
    const Case cases[] = {
        {"noShots", {}, std::nullopt, std::nullopt, 0, QStringLiteral("0"), 0.0},
        {"oneShot", {row(1, 1.5, 1.5, true)}, 1.5, std::nullopt, 1, QStringLiteral("1"), 100.0},
        {"threeShots",
         {row(3, 3.0, 0.4, false), row(2, 2.6, 1.1, true), row(1, 1.5, 1.5, true)},
         1.5,
         0.4,
         3,
         QStringLiteral("2"),
         200.0 / 3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScoreOverlayData data;
        data.shotRows = c.rows;
        const TrainingHudValues values = scoreOverlayHudValues(data, false);
        EXPECT_EQ(values.firstShot, c.firstShot);
        EXPECT_EQ(values.lastSplit, c.lastSplit);
        EXPECT_EQ(values.shotCount, c.shotCount);
        EXPECT_EQ(values.result, c.hits);
        EXPECT_DOUBLE_EQ(values.accuracy, c.accuracy);
        ASSERT_EQ(values.shots.size(), static_cast<size_t>(c.rows.size()));
        // The noShots row yields an empty list, on which back() would be undefined.
        if (!values.shots.empty())
            EXPECT_FALSE(values.shots.back().split.has_value()) << "shot number 1 has no split";
    }
}

TEST(ScoreOverlay, theShotListFollowsTheSettings)
{
    ScoreOverlayData data;
    // Two shots are given, so an empty result can only come from switching recentShots off.
    data.shotRows = {row(2, 2.0, 0.5, true), row(1, 1.5, 1.5, true)};
    data.timerSettings.recentShots = false;
    EXPECT_TRUE(scoreOverlayHudValues(data, false).shots.empty());
}

// The limit is exclusive: 719 is compact and 720 is not. One overlay takes both heights in turn,
// so the second setData must also undo the narrow width.
TEST(ScoreOverlay, isCompactOnScreensLowerThan720Pixels)
{
    ScoreOverlay overlay({});
    ScoreOverlayData data;
    data.screenHeight = 719;
    overlay.setData(data);
    EXPECT_EQ(overlay.width(), 192);
    EXPECT_TRUE(overlay.hud()->values().compact);
    data.screenHeight = 720;
    overlay.setData(data);
    EXPECT_EQ(overlay.width(), 238);
    EXPECT_FALSE(overlay.hud()->values().compact);
}

TEST(ScoreOverlay, theScoreUnitFollowsTheLanguage)
{
    ScoreOverlay overlay({});
    ScoreOverlayData data;
    data.score = 12;
    // The status goes in as Polish text under both languages; the English line has to be
    // translated from it.
    data.status = QStringLiteral("pierwszy strzał 1.20s");
    {
        // The inner block ends this scope before the Polish one starts. The data is set again
        // after each switch, so the text is built under the language then selected.
        LanguageScope english(QLocale::English);
        overlay.setData(data);
        EXPECT_EQ(overlay.scoreLine()->text(), QStringLiteral("12 pts · first shot 1.20s"));
    }
    LanguageScope polish(QLocale::Polish);
    overlay.setData(data);
    EXPECT_EQ(overlay.scoreLine()->text(), QStringLiteral("12 pkt · pierwszy strzał 1.20s"));
}

// The table holds all four combinations. A lacking mapping outweighs a running calibration: false
// with true gives missing, not running.
TEST(CalibrationBadge, stateTextAndColourFollowTheMappingAndTheRun)
{
    struct Case {
        bool mapping;
        bool calibrating;
        CalibrationBadgeState state;
        const char *text;
        QRgb colour;
    };
    const Case cases[] = {
        {true, false, CalibrationBadgeState::ok, "KALIBRACJA OK", 0xFF4CCB82},
        {true, true, CalibrationBadgeState::running, "KALIBRACJA TRWA", 0xFFE8BB69},
        {false, true, CalibrationBadgeState::missing, "KALIBRACJA BRAK", 0xFFE16A63},
        {false, false, CalibrationBadgeState::missing, "KALIBRACJA BRAK", 0xFFE16A63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const CalibrationBadgeState state = calibrationBadgeState(c.mapping, c.calibrating);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(calibrationBadgeLiteral(state), QString::fromUtf8(c.text));
        EXPECT_EQ(calibrationBadgeColour(state), QColor::fromRgba(c.colour));
    }
}

TEST(CalibrationBadge, withoutAMappingItReadsMissingWithTheCalibrationsStatus)
{
    // The badge's text is compared with Polish words, so the language is fixed before the badge is
    // built.
    LanguageScope polish(QLocale::Polish);
    CameraCalibration calibration;
    calibration.run().showStatus(QStringLiteral("Brak kalibracji"));
    // The null first argument stands for the absent mapping. The calibration is declared earlier
    // and so outlives the badge that takes its address.
    CalibrationStatusBadge badge(nullptr, &calibration);
    EXPECT_EQ(badge.state(), CalibrationBadgeState::missing);
    EXPECT_EQ(badge.text(), QStringLiteral("KALIBRACJA BRAK"));
    // The expectation passes through the same display function as the status shown to the user, so
    // it does not depend on the wording.
    EXPECT_EQ(badge.toolTip(), displayedNativeStatus(calibration.run().status()));
    EXPECT_EQ(badge.height(), 42);
}

} // namespace
} // namespace velkor
