// The projection panel on the running home screen of a window narrower than 1040 px, where the stage's top bar has
// two rows: the panel, its open section's window and a collapsed window's marker lie below the whole bar, so that
// the selector, SCENY and PANEL on its second row are drawn in full and take their clicks.

#include "home/home_screen_view.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "shown_home_screen.h"
#include "stage_view/projection_stage_view.h"
#include "stage_view/stage_top_bar.h"
#include "support/widget_probe.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

class PanelUnderTopBar : public ::testing::Test {
protected:
    PanelUnderTopBar() : services(camera.port()), language(AppLanguage::selected().value()) {}

    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        camera.answer("listDevices", test::cameraListing(QStringLiteral("authorized"), {}));
        camera.answer("configureLaserDetector",
                      ChannelMap{{"running", false}, {"status", QStringLiteral("Kamera nieuruchomiona")}});
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1000, 720));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    StageTopBar &topBar() const { return *screen->projectionStage().topBar(); }
    ProjectionPanelOverlay &panel() const { return screen->projectionPanel(); }
    // `widget`'s rectangle in the window.
    QRect inWindow(const QWidget *widget) const { return {widget->mapTo(shell.get(), QPoint(0, 0)), widget->size()}; }

    void openSection(PanelSectionId section)
    {
        home().openPanelFromCenter(section);
        test::settle();
        ASSERT_TRUE(home().view().panelOpen);
        ASSERT_TRUE(panel().sectionWindow()->isVisible());
    }

    // Nothing of the panel lies over the bar, and a click on the middle of each of its controls reaches it.
    void expectTheWholeBarInReach(const QRect &panelPart)
    {
        const QRect bar = inWindow(&topBar());
        ASSERT_TRUE(topBar().isNarrow());
        EXPECT_GE(panelPart.top(), bar.bottom() + 1) << "the panel starts below the bar's second row";
        for (QWidget *control : {static_cast<QWidget *>(topBar().selector()),
                                 static_cast<QWidget *>(topBar().scenesButton()),
                                 static_cast<QWidget *>(topBar().panelButton())}) {
            const QWidget *reached = shell->childAt(inWindow(control).center());
            EXPECT_TRUE(reached == control || control->isAncestorOf(reached)) << control->objectName().toStdString();
        }
    }

    ScriptedCameraPort camera;
    HomeServices services;
    QLocale language;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(PanelUnderTopBar, withASectionWindowOpenSCENYAndPANELOnTheSecondRowWork)
{
    openSection(PanelSectionId::history);
    expectTheWholeBarInReach(inWindow(&panel()));
    EXPECT_GE(inWindow(panel().sectionWindow()).top(), inWindow(&topBar()).bottom() + 1);
    EXPECT_LE(inWindow(panel().sectionWindow()).bottom(), shell->height() - 1) << "the window ends in the window";
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("panel_section_under_two_row_top_bar_1000x720"));

    test::clickThroughWindow(*shell, inWindow(topBar().scenesButton()).center());
    test::settle();
    EXPECT_TRUE(home().view().showTrainingCenter) << "SCENY opened the scenes";

    openSection(PanelSectionId::manual);
    test::clickThroughWindow(*shell, inWindow(topBar().panelButton()).center());
    test::settle();
    EXPECT_FALSE(home().view().panelOpen) << "PANEL closed the panel";
    EXPECT_FALSE(home().view().showTrainingCenter);
}

TEST_F(PanelUnderTopBar, aCollapsedWindowsMarkerLiesBelowTheBar)
{
    openSection(PanelSectionId::manual);
    home().hideProjectionSectionWindow();
    test::settle();
    ASSERT_TRUE(panel().markerButton()->isVisible());
    expectTheWholeBarInReach(inWindow(panel().markerButton()));
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("panel_marker_under_two_row_top_bar_1000x720"));

    test::clickThroughWindow(*shell, inWindow(topBar().panelButton()).center());
    test::settle();
    EXPECT_FALSE(home().view().panelOpen) << "PANEL closed the panel";
}

} // namespace
} // namespace velkor
