// A library stage of the parking engines chosen on the home screen: its page is pushed over the home screen,
// which keeps showing the training centre underneath, unchanged.

#include "home/home_screen_view.h"
#include "home/scene_unavailable_page_view.h"
#include "home_state_support.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "records/training_center_screen_view.h"
#include "targets/displayed_stage_text.h"

#include <QLabel>
#include <QPushButton>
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
    const QList<StageConfiguration> &stages = home.library().stageConfigurations;
    int parking = -1;
    for (int i = 0; i < stages.size(); ++i) {
        if (stages[i].name == u"Auto Sytuacyjne")
            parking = i;
    }
    ASSERT_GE(parking, 0);
    const int selected = home.builder().selectedStageIndex;
    home.openScenarioFromCenter(parking);
    test::settle();

    ASSERT_EQ(shell.navigator().depth(), 1);
    auto *page = qobject_cast<SceneUnavailablePageView *>(shell.navigator().currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "parkingScenePage");
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("sceneName"))->text(), displayedStageName(stages[parking]));
    EXPECT_TRUE(home.view().showTrainingCenter);
    EXPECT_EQ(screen->currentBody(), &screen->trainingCentre());
    EXPECT_EQ(home.builder().selectedStageIndex, selected);

    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(shell.navigator().depth(), 0);
    EXPECT_EQ(screen->currentBody(), &screen->trainingCentre());
}

} // namespace
} // namespace velkor
