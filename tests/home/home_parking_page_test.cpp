// A library stage of the parking engines chosen on the home screen: the parking scene is pushed over the home
// screen, which keeps showing the training centre underneath, unchanged.

#include "home/home_screen_view.h"
#include "home_state_support.h"
#include "parking/parking_scene_screen_page.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "scene_framework/reactive_host_screen.h"
#include "support/wait_limits.h"
#include "training_centre/training_centre_screen_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(HomeParkingPage, opensAboveTheCentreAndGoesBackToIt)
{
    test::ScriptedCameraPort camera;
    test::HomeServices services(camera.port());
    AppShell shell;
    shell.resize(1280, 720);
    auto *screen = new TrainerHomeScreen(std::make_unique<TrainerHomeState>(services.services()));
    shell.navigator().setHomePage(screen);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    test::settle();

    TrainerHomeState &home = screen->state();
    const QList<StageConfiguration> &stages = home.stageLibrary().library().stageConfigurations;
    int parking = -1;
    for (int i = 0; i < stages.size(); ++i) {
        if (stages[i].name == u"Auto Sytuacyjne")
            parking = i;
    }
    ASSERT_GE(parking, 0);
    const int selected = home.stageBuilder().builder().selectedStageIndex;
    home.openScenarioFromCenter(parking);
    test::settle();

    ASSERT_EQ(shell.navigator().depth(), 1);
    auto *page = qobject_cast<ParkingSceneScreen *>(shell.navigator().currentPage());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->vehicleEscape());
    EXPECT_EQ(page->laserSceneKey(), QStringLiteral("legacy:Auto Sytuacyjne"));
    EXPECT_TRUE(home.view().showTrainingCenter);
    EXPECT_EQ(screen->currentBody(), &screen->trainingCentre());
    EXPECT_EQ(home.stageBuilder().builder().selectedStageIndex, selected);

    // The scene runs on the bundled pictures and tunes the laser under the stage's key.
    ASSERT_TRUE(test::waitFor([page] { return page->host() != nullptr; }, 20000));
    ReactiveTrainingScreen *host = page->host();
    ASSERT_TRUE(test::waitFor([host] { return !host->state().loading(); }, 10000));
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("legacy:Auto Sytuacyjne"));
    EXPECT_EQ(host->state().definition().storageKey, QStringLiteral("auto_sytuacyjne_sessions"));

    host->state().leave();
    test::settle();
    EXPECT_EQ(shell.navigator().depth(), 0);
    EXPECT_EQ(screen->currentBody(), &screen->trainingCentre());
}

} // namespace
} // namespace velkor
