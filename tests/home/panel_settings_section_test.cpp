// The projection panel's settings section on the running home screen: every settings card in its place showing
// what the home state holds, the cards' controls changing the home state and the rebuilt section showing the new
// values, and the whole section in both languages.

#include "calibration/camera_calibration_panel.h"
#include "calibration/laser_tuning_panel.h"
#include "home/home_equipment.h"
#include "home/home_screen_view.h"
#include "home_panel/auto_calibration_mode_card.h"
#include "home_panel/calibration_setup_card.h"
#include "home_panel/camera_config_card.h"
#include "home_panel/display_config_card.h"
#include "home_panel/projection_geometry_card.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/settings_card_parts.h"
#include "home_panel/shared_timer_settings_card.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/language_settings_card.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "records/records_card_parts.h"
#include "shown_home_screen.h"
#include "stages/stage_builder_field_views.h"
#include "support/widget_probe.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;
using Rows = QList<std::pair<QString, QString>>;

// Builds one display in the map shape of the scripted "listDisplays" answer. The card formats it
// as width x height @ scale, so an entry of 2560, 1440 and 1.5 is expected as "2560x1440 @ 1.5x".
ChannelMap displayEntry(int index, int width, int height, double scale, bool primary)
{
    return ChannelMap{{"index", index}, {"width", width}, {"height", height}, {"scale", scale}, {"primary", primary}};
}

// Pairs the card's labels and values by position, top to bottom, so a test can compare the whole
// card at once. The loop runs over the labels, so the card must hold at least as many values, or
// at(i) goes out of range.
Rows shownRows(const PanelMenuCard &card)
{
    Rows rows;
    for (qsizetype i = 0; i < card.rowLabels().size(); ++i)
        rows.append({card.rowLabels().at(i)->text(), card.rowValues().at(i)->text()});
    return rows;
}

// Runs the real home screen in a shell against a scripted camera port. SetUp scripts the displays
// and shows the screen in Polish; tests open the settings section with a click, work the cards and
// read the result from the home state, the cards or the recorded geometry. A change of the state
// may replace the cards, so tests call card<T>() again after settling instead of keeping old
// pointers.
class PanelSettingsSection : public ::testing::Test {
protected:
    // The language is application-wide, so the value found here is kept for TearDown to put back
    // before SetUp switches to Polish.
    PanelSettingsSection() : services(camera.port()), language(AppLanguage::selected().value()) {}

    void SetUp() override
    {
        // Set before the screen is built, so that the cards are made with the Polish texts the
        // tests compare.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // Four displays, of which the section lists three.
        camera.answer("listDisplays",
                      ChannelMap{{"displays", ChannelList{displayEntry(0, 1920, 1080, 1.0, true),
                                                          displayEntry(1, 2560, 1440, 1.5, false),
                                                          displayEntry(2, 1280, 1024, 1.0, false),
                                                          displayEntry(3, 800, 600, 2.0, false)}}});
        // The scripted services are kept except for the geometry writer, which is replaced before
        // the state takes them over.
        TrainerHomeState::Services seams = services.services();
        // Records each written geometry in the fixture and reports success. The function captures
        // this, so it must not be called once the fixture is gone.
        seams.saveProjectionGeometry = [this](const ProjectionGeometrySettings &settings) {
            savedGeometry.append(settings);
            return WriteResult::success();
        };
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(std::move(seams)), QSize(1280, 800));
        // A fatal failure in SetUp makes gtest skip the test body, which uses screen unchecked;
        // TearDown still runs.
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // The screen is closed before the language goes back, so the restoring does not have to
        // pass through a shown section.
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    ProjectionPanelOverlay &panel() const { return screen->projectionPanel(); }

    // Opens the settings section the way the training centre's calibration button does.
    void openSettings()
    {
        QTest::mouseClick(screen->trainingCentre().topBar()->calibrationButton(), Qt::LeftButton);
        test::settle();
        // ASSERT here returns from this helper only. A test that calls it goes on, with the
        // failure already recorded.
        ASSERT_TRUE(panel().sectionWindow()->isVisible());
    }

    // Lists the cards' class names in the order of sectionCards(), without the namespace. The
    // names come from Qt's meta object, so a card class lacking Q_OBJECT would show up under its
    // base class's name.
    QStringList cardKinds() const
    {
        QStringList kinds;
        for (QWidget *card : panel().sectionCards())
            kinds.append(QString::fromLatin1(card->metaObject()->className()).remove(QStringLiteral("velkor::")));
        return kinds;
    }

    // The section's card of type T (the section is rebuilt on every change of the home state).
    template <typename T>
    T *card() const
    {
        for (QWidget *shown : panel().sectionCards()) {
            // qobject_cast accepts subclasses too, and the first match in the section's order
            // wins.
            if (auto *typed = qobject_cast<T *>(shown))
                return typed;
        }
        // ADD_FAILURE does not stop the test, so callers check the result with ASSERT_NE before
        // they use it.
        ADD_FAILURE() << "no such card in the section";
        return nullptr;
    }

    // The whole scrolling column of the section window, not only the part in view.
    QImage wholeSection() const
    {
        QWidget &column = *panel().sectionScroll()->widget();
        const int width = column.width();
        // Wrapped text makes the height depend on the width, so a layout with height-for-width is
        // asked for the height at the column's present width; otherwise the size hint serves.
        const int height = column.layout()->hasHeightForWidth() ? column.layout()->heightForWidth(width)
                                                               : column.sizeHint().height();
        // The extra 32 pixels leave a 16 pixel margin on each side, which the render offset of
        // (16, 16) below relies on.
        QImage image(width + 32, height + 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(22, 27, 33));
        QPainter painter(&image);
        column.render(&painter, QPoint(16, 16), QRegion(0, 0, width, height));
        return image;
    }

    // Members are destroyed in reverse order, so the shell goes first and the geometry list, the
    // services and the camera port outlive it. The services are built from the port, so it has to
    // stay declared above them.
    ScriptedCameraPort camera;
    HomeServices services;
    QLocale language;
    QList<ProjectionGeometrySettings> savedGeometry;
    std::unique_ptr<AppShell> shell;
    // Set by showHomeScreen and never deleted by the fixture; it must not be used after
    // closeHomeScreen.
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(PanelSettingsSection, showsEveryCardInOrderWithWhatTheHomeHolds)
{
    openSettings();
    EXPECT_EQ(cardKinds(), QStringList({"LanguageSettingsCard", "CameraConfigCard", "CalibrationSetupCard",
                                        "AutoCalibrationModeCard", "ProjectionGeometryCard", "DisplayConfigCard",
                                        "SharedTimerSettingsCard"}));

    const DisplayConfigCard *displays = card<DisplayConfigCard>();
    ASSERT_NE(displays, nullptr);
    // Both counts cover all four displays, while the fourth, 800x600, gets no row. The primary
    // display has its own label and the others are numbered one above their index, so index 1 is
    // "Ekran 2".
    EXPECT_EQ(shownRows(*displays), (Rows{{"Status", "Wykryte ekrany: 4"},
                                          {"Wykryte", "4"},
                                          {"Główny", "1920x1080 @ 1.0x"},
                                          {"Ekran 2", "2560x1440 @ 1.5x"},
                                          {"Ekran 3", "1280x1024 @ 1.0x"}}));

    const ProjectionGeometryCard *geometry = card<ProjectionGeometryCard>();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->diagonalStepper()->value()->text(), "100 cali");
    EXPECT_EQ(geometry->distanceStepper()->value()->text(), "5.0 m");
    // The size follows from the diagonal at 16:9: 100 inches are 254 cm, which gives about 221.4
    // by 124.5 cm, shown rounded.
    EXPECT_EQ(geometry->sizeRow()->valueText()->text(), "221 x 125 cm");

    const AutoCalibrationModeCard *reminder = card<AutoCalibrationModeCard>();
    ASSERT_NE(reminder, nullptr);
    EXPECT_TRUE(reminder->offSegment()->isChecked()) << "the reminder starts switched off";
    EXPECT_EQ(reminder->reminderRow()->valueText()->text(), "wyłączone");

    const CameraConfigCard *cameraCard = card<CameraConfigCard>();
    ASSERT_NE(cameraCard, nullptr);
    // SetUp scripts no answer to "listDevices", so the card has a text in place of the picker,
    // while both buttons stay usable.
    EXPECT_EQ(cameraCard->cameraPicker(), nullptr);
    EXPECT_EQ(cameraCard->noCameraText()->text(), "Brak wykrytej kamery");
    EXPECT_TRUE(cameraCard->refreshButton()->isEnabled());
    EXPECT_TRUE(cameraCard->permissionButton()->isEnabled());

    const SharedTimerSettingsCard *timer = card<SharedTimerSettingsCard>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->shownLines().size(), 6);
    EXPECT_TRUE(timer->timerButton()->isEnabled()) << "the home screen is there to call";

    const CalibrationSetupCard *calibration = card<CalibrationSetupCard>();
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->width(), 780) << "1280 less 144, at most 780";

    EXPECT_EQ(panel().findChild<QLabel *>(QStringLiteral("sectionTitle"))->text(), "Ustawienia");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("panel_settings_home_pl"));
    test::saveScreenshot(wholeSection(), QStringLiteral("panel_settings_whole_pl"));

    // In English the section, the cards' own labels and the literal values follow; display values stay as given.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // The new texts are there only after settling. The cards are fetched again from here on, as
    // those found earlier may have been replaced.
    test::settle();
    EXPECT_EQ(panel().findChild<QLabel *>(QStringLiteral("sectionTitle"))->text(), "Settings");
    ASSERT_NE(card<DisplayConfigCard>(), nullptr);
    EXPECT_EQ(card<DisplayConfigCard>()->titleText()->text(), "Displays");
    // Row 2 is the primary display, after the status and the count. Its label is translated and
    // its value is the same as in Polish.
    EXPECT_EQ(shownRows(*card<DisplayConfigCard>()).at(2), (std::pair<QString, QString>{"Main", "1920x1080 @ 1.0x"}));
    ASSERT_NE(card<AutoCalibrationModeCard>(), nullptr);
    EXPECT_EQ(card<AutoCalibrationModeCard>()->reminderRow()->valueText()->text(), "off");
    EXPECT_EQ(card<AutoCalibrationModeCard>()->startRow()->valueText()->text(), "no reminder");
    ASSERT_NE(card<ProjectionGeometryCard>(), nullptr);
    EXPECT_EQ(card<ProjectionGeometryCard>()->diagonalStepper()->label()->text(), "Projection screen");
    EXPECT_EQ(card<ProjectionGeometryCard>()->laserRow()->valueText()->text(), "red");
    ASSERT_NE(card<SharedTimerSettingsCard>(), nullptr);
    EXPECT_EQ(card<SharedTimerSettingsCard>()->shownLines().first(), "Voice command: Shooter ready?");
    test::saveScreenshot(wholeSection(), QStringLiteral("panel_settings_whole_en"));
}

TEST_F(PanelSettingsSection, cardControlsChangeTheHomeAndTheRebuiltSectionShowsTheNewValues)
{
    openSettings();

    ASSERT_NE(card<ProjectionGeometryCard>(), nullptr);
    // One click on the stepper adds 5 inches, from 100 to 105.
    QTest::mouseClick(card<ProjectionGeometryCard>()->diagonalStepper()->increaseButton(), Qt::LeftButton);
    test::settle();
    EXPECT_DOUBLE_EQ(home().equipment().devices().screenDiagonalInches, 105.0);
    // Fetched again because the click above changed the home state, which can leave the earlier
    // card deleted.
    ASSERT_NE(card<ProjectionGeometryCard>(), nullptr);
    QTest::mouseClick(card<ProjectionGeometryCard>()->distanceStepper()->decreaseButton(), Qt::LeftButton);
    test::settle();
    // One click takes off half a metre, from 5.0 to 4.5.
    EXPECT_DOUBLE_EQ(home().equipment().devices().shooterDistanceMeters, 4.5);
    // The recording writer from SetUp was called once for the diagonal and once for the distance.
    ASSERT_EQ(savedGeometry.size(), 2) << "each step is written to the geometry file";
    const ProjectionGeometryCard *geometry = card<ProjectionGeometryCard>();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->diagonalStepper()->value()->text(), "105 cali");
    EXPECT_EQ(geometry->distanceStepper()->value()->text(), "4.5 m");
    // 105 inches are 266.7 cm, which at 16:9 gives about 232.4 by 130.7 cm.
    EXPECT_EQ(geometry->sizeRow()->valueText()->text(), "232 x 131 cm");

    ASSERT_NE(card<AutoCalibrationModeCard>(), nullptr);
    QTest::mouseClick(card<AutoCalibrationModeCard>()->onSegment(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(home().view().calibrationPromptEnabled);
    const AutoCalibrationModeCard *reminder = card<AutoCalibrationModeCard>();
    ASSERT_NE(reminder, nullptr);
    EXPECT_TRUE(reminder->onSegment()->isChecked());
    EXPECT_EQ(reminder->reminderRow()->valueText()->text(), "włączone");
    EXPECT_EQ(reminder->startRow()->valueText()->text(), "przypomni, gdy brak kalibracji");

    // The screen may have listed cameras before this point, so the check counts from here instead
    // of expecting a fixed total.
    const int listings = camera.count("listDevices");
    ASSERT_NE(card<CameraConfigCard>(), nullptr);
    QTest::mouseClick(card<CameraConfigCard>()->refreshButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(camera.count("listDevices"), listings + 1) << "the cameras are listed again";

    ASSERT_NE(card<SharedTimerSettingsCard>(), nullptr);
    QTest::mouseClick(card<SharedTimerSettingsCard>()->laserButton(), Qt::LeftButton);
    test::settle();
    // The cast gives null both for an empty overlay stack and for another kind of content on top,
    // so the check covers both.
    EXPECT_NE(qobject_cast<LaserTuningPanel *>(shell->overlays().topContent()), nullptr)
        << "the laser tuning opens over the home screen";
    // A second toggle closes the tuning again, so that no overlay is left open when TearDown
    // closes the screen.
    home().toggleLaserTuning();
    test::settle();
    EXPECT_EQ(shell->overlays().count(), 0);
}

TEST_F(PanelSettingsSection, whatIsTypedOnTheCalibrationCardOutlastsTheSectionsRebuilds)
{
    openSettings();
    CalibrationSetupCard *calibration = card<CalibrationSetupCard>();
    ASSERT_NE(calibration, nullptr);
    // The number is only typed, not confirmed, so it lives in the field alone and would be lost if
    // the card were replaced.
    QTest::keyClicks(calibration->panel()->widthField(), QStringLiteral("245"));

    // A running camera reports its frame rate every moment; each report updates the home screen, which hands the
    // section's cards the new inputs in place.
    const QWidget *cameraBefore = card<CameraConfigCard>();
    // Stops the test if send returns false; without an update the unchanged pointers below would
    // prove nothing.
    ASSERT_TRUE(camera.send("cameraFrameRate", ChannelMap{{"fps", 30.0}, {"width", 1280}, {"height", 720}}));
    test::settle();
    // Comparing addresses tells a card updated in place from a new one that merely looks the same.
    EXPECT_EQ(card<CameraConfigCard>(), cameraBefore) << "the section was not built again";
    EXPECT_EQ(card<CalibrationSetupCard>(), calibration);
    EXPECT_EQ(calibration->panel()->widthField()->text(), "245");
    EXPECT_EQ(cardKinds().at(2), "CalibrationSetupCard") << "in its place among the cards";
    EXPECT_TRUE(calibration->isVisible());

    // Made for another window width, the card is made again at the new width.
    shell->resize(700, 800);
    test::settle();
    // From here the pointer taken at the start of the test may be stale, so the card is looked up
    // again.
    ASSERT_NE(card<CalibrationSetupCard>(), nullptr);
    // 700 less 144 is 556, which is under the limit of 780 and so is used as it is.
    EXPECT_EQ(card<CalibrationSetupCard>()->width(), 556);
}

} // namespace
} // namespace velkor
