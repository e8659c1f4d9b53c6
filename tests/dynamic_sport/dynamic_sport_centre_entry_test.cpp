#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_sport_screen_view.h"
#include "home/training_centre_page_openers.h"

#include "steel_arena/reactive_host_screen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// The card keeps the bundled indoor bay picture; the page runs dynamic sport over it.
TEST(DynamicSportCentreEntry, theDynamicCardOpensDynamicSport)
{
    const CentreSceneOpener *opener = centreSceneOpener(-2);
    ASSERT_NE(opener, nullptr);
    EXPECT_FALSE(opener->picture);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    auto *screen = qobject_cast<DynamicSportScreen *>(page.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->host() != nullptr; }, 10000));
    EXPECT_NE(dynamic_cast<DynamicSportModel *>(&screen->host()->state().model()), nullptr);
}

} // namespace
} // namespace velkor
