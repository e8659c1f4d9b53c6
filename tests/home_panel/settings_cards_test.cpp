// The timer summary and calibration cards of the panel's settings: the summary lines in both languages, the
// buttons with and without a home screen, and the calibration card's width.
#include "home_panel/calibration_setup_card.h"
#include "home_panel/settings_card_parts.h"
#include "home_panel/shared_timer_settings_card.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_calibration_panel.h"
#include "l10n/app_language.h"
#include "platform/overlay_host.h"

#include "support/widget_probe.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The cards take their texts from the application language, which all tests in the process share,
// so it is put back to Polish after the test that switches to English. summaryLines does not
// depend on it: its second argument chooses the language.
class SettingsCardsTest : public ::testing::Test {
protected:
    SettingsCardsTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~SettingsCardsTest() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
};

using Lines = QList<std::pair<QString, QString>>;

// The order of the lines is part of the contract, since other tests address them by index. The two
// languages differ in more than words: the Polish command line begins with "Tovan •", the English
// one has only the command.
TEST_F(SettingsCardsTest, timerSummaryOfTheDefaultsInBothLanguages)
{
    EXPECT_EQ(SharedTimerSettingsCard::summaryLines(defaultTrainingTimerSettings, false),
              (Lines{{"Komenda", "Tovan • Strzelec gotów?"},
                     {"Opóźnienie", "Losowo 2.0–4.0 s"},
                     {"Głośność bipu", "70%"},
                     {"Strzał", "realistyczny • 70%"},
                     {"Splity", "pełna lista"},
                     {"Wyniki", "nakładka"}}));
    EXPECT_EQ(SharedTimerSettingsCard::summaryLines(defaultTrainingTimerSettings, true),
              (Lines{{"Voice command", "Shooter ready?"},
                     {"Delay", "Random 2.0–4.0 s"},
                     {"Beep volume", "70%"},
                     {"Shot sound", "realistic • 70%"},
                     {"Splits", "full list"},
                     {"Results", "overlay"}}));
}

TEST_F(SettingsCardsTest, timerSummaryOfChangedSettings)
{
    struct Case {
        const char *name;
        std::function<void(TrainingTimerSettings &)> change;
        // Position of the affected line in the summary: 0 command, 1 delay, 2 beep volume, 3 shot,
        // 4 splits, 5 results.
        int line;
        QString polish;
        QString english;
    };
    // Two cases pin down that halves round up: 0.125 is 12.5 % and shows as 13%, and 1.25 s shows
    // as 1.3. Both values are exact in binary, so they are real ties, which rounding to even would
    // turn into 12% and 1.2. The muted case sets a volume as well, to show that it is left out.
    const Case cases[] = {
        {"voiceOff", [](auto &s) { s.voice = false; }, 0, "wyłączona", "off"},
        {"fixedDelay", [](auto &s) { s.randomDelay = false; s.fixedDelay = 2.5; }, 1, "Stałe 2.5 s", "Fixed 2.5 s"},
        {"randomRange", [](auto &s) { s.minimumDelay = 1.25; s.maximumDelay = 6; }, 1, "Losowo 1.3–6.0 s",
         "Random 1.3–6.0 s"},
        {"volumeHalfUp", [](auto &s) { s.volume = 0.125; }, 2, "13%", "13%"},
        {"volumeZero", [](auto &s) { s.volume = 0; }, 2, "0%", "0%"},
        {"shotVolume", [](auto &s) { s.shotVolume = 0.75; }, 3, "realistyczny • 75%", "realistic • 75%"},
        {"shotMuted", [](auto &s) { s.shotSound = false; s.shotVolume = 0.75; }, 3, "wyciszony", "muted"},
        {"splitsHidden", [](auto &s) { s.recentShots = false; }, 4, "lista ukryta", "list hidden"},
        {"resultsBottom", [](auto &s) { s.hud = TrainingHudLayout::bottom; }, 5, "dół ekranu", "bottom of screen"},
        {"resultsHidden", [](auto &s) { s.hud = TrainingHudLayout::hidden; }, 5, "ukryte", "hidden"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh defaults, so a change made by one cannot leak into the next.
        TrainingTimerSettings settings;
        c.change(settings);
        EXPECT_EQ(SharedTimerSettingsCard::summaryLines(settings, false).at(c.line).second, c.polish);
        EXPECT_EQ(SharedTimerSettingsCard::summaryLines(settings, true).at(c.line).second, c.english);
    }
}

TEST_F(SettingsCardsTest, timerCardShowsTheHomeSettingsAndCallsTheHomeScreen)
{
    TrainingTimerSettings settings;
    // The fixed delay is shown only when the random one is off, so both fields have to be set.
    settings.randomDelay = false;
    settings.fixedDelay = 2.5;
    // The counters are declared before the card because its callbacks refer to them.
    int zooms = 0;
    int timers = 0;
    int lasers = 0;
    SharedTimerSettingsCard card({settings}, {[&] { ++zooms; }, [&] { ++timers; }, [&] { ++lasers; }});
    card.show();
    EXPECT_EQ(card.width(), SharedTimerSettingsCard::cardWidth);
    EXPECT_EQ(card.shownLines().at(1), "Opóźnienie: Stałe 2.5 s");
    EXPECT_EQ(card.zoomButton()->text(), "PRZYBLIŻ / ODDAL CELE");
    EXPECT_EQ(card.timerButton()->text(), "USTAWIENIA TIMERA I WIDOKU");
    EXPECT_EQ(card.laserButton()->text(), "STROJENIE LASERA NA SCENIE");
    QTest::mouseClick(card.zoomButton(), Qt::LeftButton);
    QTest::mouseClick(card.timerButton(), Qt::LeftButton);
    // The second click makes this count differ from the other two, so swapped callbacks would show
    // up in the totals.
    QTest::mouseClick(card.timerButton(), Qt::LeftButton);
    QTest::mouseClick(card.laserButton(), Qt::LeftButton);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(timers, 2);
    EXPECT_EQ(lasers, 1);
    test::saveScreenshot(test::renderWidget(card), QStringLiteral("timer_card_pl"));

    // A language change shows the lines and buttons again in English.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(card.shownLines().at(0), "Voice command: Shooter ready?");
    EXPECT_EQ(card.shownLines().at(1), "Delay: Fixed 2.5 s");
    EXPECT_NE(card.timerButton()->text(), "USTAWIENIA TIMERA I WIDOKU");
    test::saveScreenshot(test::renderWidget(card), QStringLiteral("timer_card_en"));
}

// Empty settings stand for a home screen that is not there: the card falls back to the default
// summary, and buttons without a callback are disabled.
TEST_F(SettingsCardsTest, timerCardWithoutAHomeScreenShowsTheDefaultsWithItsButtonsDisabled)
{
    SharedTimerSettingsCard card({}, {});
    EXPECT_EQ(card.shownLines(), (QStringList{"Komenda: Tovan • Strzelec gotów?", "Opóźnienie: Losowo 2.0–4.0 s",
                                             "Głośność bipu: 70%", "Strzał: realistyczny • 70%",
                                             "Splity: pełna lista", "Wyniki: nakładka"}));
    EXPECT_FALSE(card.zoomButton()->isEnabled());
    EXPECT_FALSE(card.timerButton()->isEnabled());
    EXPECT_FALSE(card.laserButton()->isEnabled());
}

TEST_F(SettingsCardsTest, calibrationCardTakesTheWindowWidthLess144UpTo780)
{
    // The width is the window's less 144, kept between 0 and 780. The limit is reached at 924, as
    // 924 − 144 = 780, while 923 still gives 779. For a window of 100 the result would be −44 and
    // is raised to 0.
    const std::pair<int, int> widths[] = {{700, 556}, {1200, 780}, {924, 780}, {923, 779}, {144, 0}, {100, 0}};
    for (const auto &[window, width] : widths)
        EXPECT_EQ(CalibrationSetupCard::widthFor(window), width) << window;

    // In a window wider than the panel's own limit the card, not the window, decides the panel's width.
    QWidget window;
    window.resize(1500, 900);
    auto *column = new QVBoxLayout(&window);
    // Without this alignment the layout could stretch the card over the column, and the measured
    // width would say nothing about the card's own choice.
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    OverlayHost overlays(&window);
    CameraCalibration calibration;
    // The card is told 700 although the real window is 1500 wide. The expected 556 is 700 − 144;
    // going by the real window would give 780.
    auto *card = new CalibrationSetupCard(overlays, 700, &calibration);
    column->addWidget(card);
    window.show();
    // The layout is applied while events are processed, so the widths are read only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(card->width(), 556);
    EXPECT_EQ(card->panel()->width(), 556);
    test::saveScreenshot(test::renderWidget(*card), QStringLiteral("calibration_setup_card"));
}

} // namespace
} // namespace velkor
