// The projection panel on the running home screen while a camera streams: the camera service reports the frame
// rate about once a second and every report is a change of the home, which hands the panel its inputs again. Under
// those reports the open section keeps its cards and everything the user holds in them: an open drop-down, a typed
// stage name, a chosen category chip; and the camera card shows each new frame rate.

#include "calibration/laser_detection_runtime.h"
#include "home/home_screen_view.h"
#include "home_panel/camera_config_card.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/saved_stages_config_view.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "shown_home_screen.h"
#include "stages/stage_builder_field_views.h"
#include "stages/stage_builder_panel.h"
#include "stages/stage_name_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Each test opens one section, puts something into it, streams three frame rate reports and checks
// that the same widgets still hold it.
class HomePanelLive : public ::testing::Test {
protected:
    // The current language is remembered here, before `SetUp` changes it, because the selection is
    // shared by the whole process; `TearDown` puts it back.
    HomePanelLive() : services(camera.port()), language(AppLanguage::selected().value()) {}

    void SetUp() override
    {
        // Set before the screen is built, since tests look up controls by their Polish text.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1600, 900));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // Overlays go before the home screen: the stage name test ends with its dialog still open.
        shell->overlays().closeAll();
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    ProjectionPanelOverlay &panel() const { return screen->projectionPanel(); }

    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    void open(PanelSectionId section)
    {
        home().openPanelFromCenter(section);
        test::settle();
        ASSERT_TRUE(panel().sectionWindow()->isVisible());
    }

    template <typename T>
    T *card() const
    {
        // Returns the first card of type `T` in the panel's order, or null when the open section
        // has none.
        for (QWidget *shown : panel().sectionCards()) {
            if (auto *typed = qobject_cast<T *>(shown))
                return typed;
        }
        return nullptr;
    }

    // The section's cards and every control in them.
    QList<QPointer<QWidget>> cardsAndControls() const
    {
        // A `QPointer` turns null when its widget is deleted, so a list taken earlier reveals a
        // rebuilt card even if a new widget lands at the old address. The order is fixed too: each
        // card, then its buttons, then its drop-downs.
        QList<QPointer<QWidget>> found;
        for (QWidget *shown : panel().sectionCards()) {
            found.append(shown);
            for (QWidget *control : shown->findChildren<QAbstractButton *>())
                found.append(control);
            for (QWidget *control : shown->findChildren<QComboBox *>())
                found.append(control);
        }
        return found;
    }

    // Three seconds of a streaming camera as the camera service reports them: one frame rate report a second.
    void streamThreeSeconds()
    {
        // The rates are 29, 30 and 31, different each time, so every report carries a new value.
        // Settling after each one lets the home handle it before the next arrives.
        for (int second = 0; second < 3; ++second) {
            ASSERT_TRUE(camera.send("cameraFrameRate",
                                    ChannelMap{{"fps", 29.0 + second}, {"width", 1280}, {"height", 720}}));
            test::settle();
        }
    }

    // Declared before `services`, which takes the camera's port in the constructor; members are
    // initialised in declaration order.
    ScriptedCameraPort camera;
    HomeServices services;
    QLocale language;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomePanelLive, anOpenDropDownOfTheBuilderStaysOpenAndEveryCardStays)
{
    open(PanelSectionId::builder);
    StageBuilderConfig *builder = card<StageBuilderConfig>();
    ASSERT_NE(builder, nullptr);
    // Taken before the drop-down opens, as the state to compare with after streaming.
    const QList<QPointer<QWidget>> built = cardsAndControls();
    QComboBox *background = builder->backgroundChoice()->choice();
    background->showPopup();
    ASSERT_TRUE(background->view()->isVisible());

    streamThreeSeconds();

    EXPECT_TRUE(background->view()->isVisible()) << "the drop-down is still open";
    EXPECT_EQ(card<StageBuilderConfig>(), builder);
    for (const QPointer<QWidget> &widget : built)
        EXPECT_FALSE(widget.isNull()) << "every card and control is the same object";
    // The null checks find deleted widgets; this comparison also finds added or reordered ones.
    EXPECT_EQ(cardsAndControls(), built);
    background->hidePopup();
}

TEST_F(HomePanelLive, aTypedStageNameKeepsItsFocusAndText)
{
    open(PanelSectionId::builder);
    QPushButton *save = nullptr;
    for (QPushButton *button : card<StageBuilderConfig>()->findChildren<QPushButton *>()) {
        if (button->text().contains(QStringLiteral("ZAPISZ JAKO NOWY STAGE")))
            save = button;
    }
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    test::settle();
    // The cast gives null if the top overlay is anything other than the name dialog.
    auto *dialog = qobject_cast<StageNameDialog *>(shell->overlays().topContent());
    ASSERT_NE(dialog, nullptr);
    QLineEdit *name = dialog->nameField();
    // Selecting everything first makes the typed text replace whatever the field already holds.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Tor szybki"));
    // Position 3 is just after "Tor", in the middle of the text. Setting the same text again would
    // move the cursor to the end, position 10, so this catches a rewrite that the text comparison
    // alone would miss.
    name->setCursorPosition(3);
    ASSERT_EQ(QApplication::focusWidget(), name);

    streamThreeSeconds();

    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->text(), "Tor szybki");
    EXPECT_EQ(name->cursorPosition(), 3);
}

TEST_F(HomePanelLive, aChosenSavedStagesChipStaysChosen)
{
    open(PanelSectionId::savedStages);
    SavedStagesConfig *saved = card<SavedStagesConfig>();
    ASSERT_NE(saved, nullptr);
    // Guarantees that index 2 exists; the test needs a chip other than the first.
    ASSERT_GE(saved->chips().size(), 3);
    // Remembered so that the later check proves index 2 still stands for the same category, not
    // merely that some chip there is checked.
    const QString category = saved->chips().at(2)->text();
    QTest::mouseClick(saved->chips().at(2), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(saved->chips().at(2)->isChecked());

    streamThreeSeconds();

    EXPECT_EQ(card<SavedStagesConfig>(), saved);
    EXPECT_EQ(saved->chips().at(2)->text(), category);
    EXPECT_TRUE(saved->chips().at(2)->isChecked());
    EXPECT_FALSE(saved->chips().at(0)->isChecked()) << "not back at WSZYSTKIE";
}

// The opposite demand to the other tests: the shown value must change while the widgets stay the
// same objects.
TEST_F(HomePanelLive, theCameraCardShowsEachNewFrameRateInTheCardItHas)
{
    open(PanelSectionId::settings);
    CameraConfigCard *cameraCard = card<CameraConfigCard>();
    ASSERT_NE(cameraCard, nullptr);
    const QList<QPointer<QWidget>> built = cardsAndControls();

    streamThreeSeconds();

    EXPECT_EQ(card<CameraConfigCard>(), cameraCard);
    // The last report carries 29 + 2 = 31 frames per second. The expected text comes from the
    // shared formatter, so this checks that the values arrive, not how they are worded.
    EXPECT_EQ(cameraCard->row(QStringLiteral("Status"))->valueText()->text(),
              LaserDetectionRuntime::frameRateText(31.0, 1280, 720));
    EXPECT_EQ(cardsAndControls(), built);
}

} // namespace
} // namespace velkor
