// The mouse wheel in the projection panel's section windows, on the running home screen: the windows scroll, and
// the drop-downs and sliders the pointer passes on the way keep their values (the builder's catalogue choices,
// the chosen camera and its calibration).

#include "home/home_equipment.h"
#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/widget_wheel_guard.h"
#include "shown_home_screen.h"
#include "support/widget_probe.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// The builder's catalogue choices, which the builder section's drop-downs set.
std::array<int, 8> builderChoices(const HomeBuilder &builder)
{
    // The order is free as long as both snapshots come from here; a mismatch at position 3, for
    // example, means targetTypeIndex moved. A ninth choice also needs a larger array size here and
    // in the builder test.
    return {builder.selectedStageIndex, builder.distanceIndex,    builder.backgroundIndex,
            builder.targetTypeIndex,    builder.gongIndex,        builder.movingObjectIndex,
            builder.motionPathIndex,    builder.motionSpeedIndex};
}

// Puts up the home screen on a scripted camera port. Each test opens one section through its
// button, sends the wheel over the section's controls one by one and compares the state with what
// it was before the first turn.
class SectionWheel : public ::testing::Test {
protected:
    // Reads the selected language before SetUp changes it, so TearDown can put it back. The
    // services take the camera's port, so `camera` has to stay declared before `services`.
    SectionWheel() : services(camera.port()), language(AppLanguage::selected().value()) {}

    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        const ChannelList formats{test::cameraFormat(640, 480, 30), test::cameraFormat(1280, 720, 30)};
        // The answers have to be in place before the screen is shown, because its start-up work
        // lands inside showHomeScreen(). Two cameras with two formats each give the pickers
        // another entry to move to; with a single entry, an unchanged index would prove nothing.
        camera.answer("listDevices", test::cameraListing(QStringLiteral("authorized"),
                                                         {test::cameraDevice(QStringLiteral("a"), formats),
                                                          test::cameraDevice(QStringLiteral("b"), formats)}));
        camera.answer("configureLaserDetector",
                      ChannelMap{{"running", false}, {"status", QStringLiteral("Kamera nieuruchomiona")}});
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1280, 800));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // The shell goes first, so the language changes back with no screen left to retranslate.
        // `screen` must not be used after this.
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    ProjectionPanelOverlay &panel() const { return screen->projectionPanel(); }
    QScrollBar &scrollBar() const { return *panel().sectionScroll()->verticalScrollBar(); }

    void open(QPushButton *menuButton)
    {
        QTest::mouseClick(menuButton, Qt::LeftButton);
        test::settle();
        ASSERT_TRUE(panel().sectionWindow()->isVisible());
        ASSERT_GT(scrollBar().maximum(), 0) << "the section must be taller than its window";
    }

    // The section's controls that take the wheel; found anew each time, since a change rebuilds the cards.
    QList<QWidget *> wheelControls() const
    {
        QList<QWidget *> controls;
        for (QWidget *widget : panel().sectionScroll()->widget()->findChildren<QWidget *>()) {
            // QScrollBar derives from QAbstractSlider, so without the second cast scroll bars
            // would count as controls.
            const bool slider = qobject_cast<QAbstractSlider *>(widget) && !qobject_cast<QScrollBar *>(widget);
            if (slider || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
                controls.append(widget);
        }
        return controls;
    }

    // Brings the control into view, turns the wheel one notch over it and tells whether the section scrolled.
    bool wheelScrollsPast(QWidget &control)
    {
        panel().sectionScroll()->ensureWidgetVisible(&control);
        // Read after ensureWidgetVisible(), which may move the bar itself; an earlier reading
        // would take that move for the wheel's.
        const int before = scrollBar().value();
        // Turns towards the side that has room: at 0 the section can only go down, so the notch is
        // -1; at 120 it can go up, so the notch is 1. Since open() checks that the maximum is
        // above 0, the bar is never stuck at both ends.
        test::wheelThroughWindow(control, control.rect().center(), before > 0 ? 1 : -1);
        test::settle();
        return scrollBar().value() != before;
    }

    ScriptedCameraPort camera;
    HomeServices services;
    QLocale language;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(SectionWheel, theBuilderSectionScrollsPastItsDropDownsWithoutChangingTheStage)
{
    open(screen->trainingCentre().topBar()->builderButton());
    const std::array<int, 8> choices = builderChoices(home().stageBuilder().builder());
    // Only the count is kept. Each round fetches its control again by index, and value(i) gives
    // null if a rebuild left a shorter list.
    const qsizetype count = wheelControls().size();
    ASSERT_GE(count, 6) << "stage, background, target, type, distance, gong at least";

    for (qsizetype i = 0; i < count; ++i) {
        QWidget *control = wheelControls().value(i);
        ASSERT_NE(control, nullptr) << "the section was rebuilt with other controls";
        SCOPED_TRACE((control->objectName() + QStringLiteral(" ") + control->metaObject()->className())
                         .toStdString());
        EXPECT_TRUE(hasWheelGuard(control));
        // A hidden control cannot lie under the pointer, so only its guard is checked.
        if (!control->isVisible())
            continue;
        EXPECT_TRUE(wheelScrollsPast(*control));
        EXPECT_EQ(builderChoices(home().stageBuilder().builder()), choices);
    }
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("section_wheel_builder"));
}

TEST_F(SectionWheel, theSettingsSectionScrollsPastTheCameraPickersWithoutSwitchingTheCamera)
{
    open(screen->trainingCentre().topBar()->calibrationButton());
    ASSERT_EQ(home().equipment().devices().cameras.size(), 2);
    // Counted once the section is open, so the configurations made while starting and opening are
    // not held against the wheel.
    const int configurations = camera.count("configureLaserDetector");
    const QList<QWidget *> controls = wheelControls();
    ASSERT_GE(controls.size(), 2) << "the camera and the format picker";

    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget *control = wheelControls().value(i);
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(wheelScrollsPast(*control));
        EXPECT_EQ(home().equipment().devices().cameraIndex, 0);
        EXPECT_EQ(home().equipment().devices().cameraFormatIndex, 0);
    }
    // A switch there and back would leave both indexes at 0; the unchanged call count rules that
    // out too.
    EXPECT_EQ(camera.count("configureLaserDetector"), configurations) << "the camera was configured again";
}

} // namespace
} // namespace velkor
