/*
 * Checks the lighting hint at two levels. First the rating is computed alone, from whether a
 * mapping exists, whether a run is going on, the last reading and the current time. Then the
 * widget is driven through a calibration controller: diagnostics maps go in, and the texts,
 * visibility and drawn colour are read back. Controller and widget get the same test clock, so a
 * reading ages only when a test moves that clock, while the widget's refresh timer still runs in
 * real time.
 */
#include "calibration/camera_lighting_indicator.h"

#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "platform/app_theme.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

// Times are in microseconds: a reading taken at startTime - 3'500'000 is 3.5 s old. The fixed
// value keeps ages exact, whatever the real clock says.
constexpr std::int64_t startTime = 1'700'000'000'000'000;

CameraLightingReading readingOf(double red95, double clipped, double shift, std::int64_t time = startTime)
{
    return CameraLightingReading{red95, clipped, shift, time};
}

// The measurement sits in a nested lighting map. Its 400 samples are enough for the reading to be
// accepted; a map with 10 counts as no reading.
ChannelMap diagnosticsWith(double red95, double clipped, double shift)
{
    ChannelMap lighting{{"samples", 400}, {"red95", red95}, {"clippedFraction", clipped}, {"shiftMax", shift}};
    return ChannelMap{{"fps", 30.0}, {"lighting", lighting}};
}

} // namespace

TEST(LightingRating, firstMatchingRowDecidesColourIconTextAndAdvice)
{
    using Icon = LightingRating::Icon;
    const QString bright = QStringLiteral("Ogranicz światło padające na ekran lub zmniejsz jasność sceny.");
    const QString unstable = QStringLiteral("Poczekaj na ustabilizowanie kamery i sprawdź zmienne źródła światła.");
    struct Case {
        const char *name;
        bool mapping;
        bool calibrating;
        std::optional<CameraLightingReading> reading;
        QColor color;
        Icon icon;
        const char *status;
        std::optional<QString> advice;
    };
    // An earlier match hides a later one: clipped 0.05 with shift 20 is red for brightness, though
    // such a shift alone would be amber. The limits differ at the edge. Clipped 0.05 already
    // counts as red and 0.01 as amber, and shift 12 counts as unstable, while red95 220 is still
    // green. A reading is missing at an age of exactly 3.5 s and still valid at 3.499 s.
    const Case cases[] = {
        {"no mapping", false, false, readingOf(100, 0, 0), LightingRating::grey, Icon::help,
         "Skalibruj obraz, aby rozpocząć pomiar", std::nullopt},
        {"no reading", true, false, std::nullopt, LightingRating::grey, Icon::help, "Brak aktualnego pomiaru",
         std::nullopt},
        {"during a run", true, true, readingOf(100, 0, 0), LightingRating::grey, Icon::help, "Brak aktualnego pomiaru",
         std::nullopt},
        {"3.5 s old", true, false, readingOf(100, 0, 0, startTime - 3'500'000), LightingRating::grey, Icon::help,
         "Brak aktualnego pomiaru", std::nullopt},
        {"clipped 5 %", true, false, readingOf(100, 0.05, 20), LightingRating::red, Icon::warning,
         "Za jasny obraz — mały zapas dla lasera", bright},
        {"clipped 1 %", true, false, readingOf(100, 0.01, 20), LightingRating::amber, Icon::warning,
         "Jasne obszary — ograniczony zapas dla lasera", bright},
        {"red95 230", true, false, readingOf(230, 0.004, 3), LightingRating::amber, Icon::warning,
         "Jasne obszary — ograniczony zapas dla lasera", bright},
        {"red95 exactly 220", true, false, readingOf(220, 0.004, 3), LightingRating::green, Icon::check,
         "Zapas jasności prawidłowy", std::nullopt},
        {"shift 15", true, false, readingOf(200, 0.004, 15), LightingRating::amber, Icon::warning,
         "Wahania jasności lub koloru", unstable},
        {"shift exactly 12", true, false, readingOf(200, 0.004, 12), LightingRating::amber, Icon::warning,
         "Wahania jasności lub koloru", unstable},
        {"3.4 s old and calm", true, false, readingOf(200, 0.004, 3, startTime - 3'499'000), LightingRating::green,
         Icon::check, "Zapas jasności prawidłowy", std::nullopt},
    };
    for (const Case &c : cases) {
        const LightingRating rating = LightingRating::of(c.mapping, c.calibrating, c.reading, startTime);
        EXPECT_EQ(rating.color, c.color) << c.name;
        EXPECT_EQ(rating.icon, c.icon) << c.name;
        EXPECT_EQ(rating.status.toStdString(), c.status) << c.name;
        EXPECT_EQ(rating.advice, c.advice) << c.name;
        // The flag and the detail line must agree: a rating either rests on a measurement and
        // describes it, or does neither.
        EXPECT_EQ(rating.measuring, rating.detail.has_value()) << c.name;
    }
}

TEST(LightingRating, detailLineGivesTheClippedPercentAndTheStability)
{
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_EQ(LightingRating::of(true, false, readingOf(200, 0.004, 3), startTime).detail->toStdString(),
              "Bardzo jasne obszary: 0.4% • małe wahania");
    // 0.0625 is 6.25 %, halfway between 6.2 and 6.3, and has to come out as the higher one. Shift
    // 12 is called unstable here too, in step with the rating.
    EXPECT_EQ(LightingRating::of(true, false, readingOf(200, 0.0625, 12), startTime).detail->toStdString(),
              "Bardzo jasne obszary: 6.3% • obraz niestabilny");
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(LightingRating::of(true, false, readingOf(200, 0.004, 15), startTime).detail->toStdString(),
              "Very bright areas: 0.4% • unstable image");
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

// The clock lambdas read now through this at each call, so adding to it ages the reading for
// controller and indicator alike. By declaration order the camera outlives the controller, and the
// controller outlives the indicator.
class LightingIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyAppTheme(*qApp);
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        controller = makeController(camera);
        controller->setClock([this] { return now; });
        indicator = std::make_unique<CameraLightingIndicator>(*controller, [this] { return now; });
        indicator->resize(360, indicator->sizeHint().height());
        indicator->show();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(indicator.get()));
    }
    void TearDown() override
    {
        // The indicator refers to the controller and goes first. It also goes before the language
        // changes, so that switch can no longer reach it.
        indicator.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    QString statusText() const { return indicator->statusLine()->text(); }

    std::int64_t now = startTime;
    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
    std::unique_ptr<CameraLightingIndicator> indicator;
};

TEST_F(LightingIndicatorTest, followsTheCalibrationAndEachNewReading)
{
    EXPECT_EQ(statusText().toStdString(), "Skalibruj obraz, aby rozpocząć pomiar");
    EXPECT_FALSE(indicator->detailLine()->isVisible());
    calibrateExactly(*controller);
    EXPECT_EQ(statusText().toStdString(), "Brak aktualnego pomiaru");

    // The texts are checked right after each update with no turn of the event loop between, so the
    // indicator has to follow within the call.
    controller->diagnostics().updateLaserDiagnostics(diagnosticsWith(230, 0.004, 3));
    EXPECT_EQ(indicator->rating().color, LightingRating::amber);
    EXPECT_EQ(statusText().toStdString(), "Jasne obszary — ograniczony zapas dla lasera");
    EXPECT_TRUE(indicator->detailLine()->isVisible());
    EXPECT_EQ(indicator->detailLine()->text().toStdString(), "Bardzo jasne obszary: 0.4% • małe wahania");
    EXPECT_TRUE(indicator->adviceLine()->isVisible());
    EXPECT_EQ(indicator->adviceLine()->text().toStdString(),
              "Ogranicz światło padające na ekran lub zmniejsz jasność sceny.");
    // The advice line has just appeared and needs room. Resizing before rendering makes the status
    // line's geometry match the picture that is searched below.
    indicator->adjustSize();
    const QImage amber = renderWidget(*indicator);
    saveScreenshot(amber, QStringLiteral("camera_lighting_indicator_amber"));
    // The status line is drawn in the rating colour.
    bool amberText = false;
    const QRect line = indicator->statusLine()->geometry();
    // Smoothed glyph edges blend with the background, so a tolerance of 40 applies and one
    // matching pixel is enough; the search stops there.
    for (int y = line.top(); y <= line.bottom() && !amberText; ++y) {
        for (int x = line.left(); x <= line.right() && !amberText; ++x)
            amberText = colorNear(pixelAt(amber, QPoint(x, y)), LightingRating::amber, 40);
    }
    EXPECT_TRUE(amberText);

    controller->diagnostics().updateLaserDiagnostics(diagnosticsWith(200, 0.004, 15));
    EXPECT_EQ(statusText().toStdString(), "Wahania jasności lub koloru");
    EXPECT_EQ(indicator->detailLine()->text().toStdString(), "Bardzo jasne obszary: 0.4% • obraz niestabilny");
    EXPECT_EQ(indicator->adviceLine()->text().toStdString(),
              "Poczekaj na ustabilizowanie kamery i sprawdź zmienne źródła światła.");

    controller->diagnostics().updateLaserDiagnostics(diagnosticsWith(120, 0.0, 2));
    EXPECT_EQ(indicator->rating().color, LightingRating::green);
    EXPECT_EQ(statusText().toStdString(), "Zapas jasności prawidłowy");
    EXPECT_FALSE(indicator->adviceLine()->isVisible());
    indicator->adjustSize();
    saveScreenshot(renderWidget(*indicator), QStringLiteral("camera_lighting_indicator_green"));

    // A reading without enough samples clears it.
    ChannelMap few{{"lighting", ChannelMap{{"samples", 10}, {"red95", 120.0}, {"clippedFraction", 0.0},
                                           {"shiftMax", 2.0}}}};
    // These values alone would rate green; with only 10 samples they do not count, and the earlier
    // green must not remain.
    controller->diagnostics().updateLaserDiagnostics(few);
    EXPECT_EQ(statusText().toStdString(), "Brak aktualnego pomiaru");
}

TEST_F(LightingIndicatorTest, aReadingThatGrowsOldIsShownAsMissingWithinASecondWithoutAnyEvent)
{
    calibrateExactly(*controller);
    controller->diagnostics().updateLaserDiagnostics(diagnosticsWith(120, 0.0, 2));
    ASSERT_EQ(statusText().toStdString(), "Zapas jasności prawidłowy");
    EXPECT_TRUE(indicator->refreshTimer().isActive());
    EXPECT_EQ(indicator->refreshTimer().interval(), 1000);

    // Brings the reading to the age limit without notifying the indicator, so its 1000 ms timer
    // has to notice. Waiting up to 1500 ms leaves room for one tick and some delay.
    now += 3'500'000;
    EXPECT_TRUE(test::waitFor([this] { return statusText() == QStringLiteral("Brak aktualnego pomiaru"); }, 1500));
    EXPECT_EQ(indicator->rating().color, LightingRating::grey);
    EXPECT_FALSE(indicator->detailLine()->isVisible());

    indicator->hide();
    EXPECT_FALSE(indicator->refreshTimer().isActive());
}

TEST_F(LightingIndicatorTest, textsFollowTheLanguage)
{
    calibrateExactly(*controller);
    // Clipped 0.06 lies above 0.05, which already rates red. The reading comes before the switch
    // to English, so texts already on screen must be translated without a new one.
    controller->diagnostics().updateLaserDiagnostics(diagnosticsWith(230, 0.06, 3));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(statusText().toStdString(), "Image too bright — little headroom for the laser");
    EXPECT_EQ(indicator->adviceLine()->text().toStdString(),
              "Reduce the light falling on the screen or lower the scene brightness.");
    EXPECT_TRUE(indicator->infoIcon()->toolTip().startsWith(QStringLiteral("A measurement of the projection")))
        << indicator->infoIcon()->toolTip().toStdString();
    indicator->adjustSize();
    saveScreenshot(renderWidget(*indicator), QStringLiteral("camera_lighting_indicator_red_en"));
}
