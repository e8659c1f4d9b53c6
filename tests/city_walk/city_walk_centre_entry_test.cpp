/*
 * Looks up the training centre's opener for key -7 and checks that the page it builds is the city
 * walk screen and that the opener brings no picture.
 */
#include "city_walk/city_walk_screen_page.h"
#include "home/training_centre_page_openers.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(CityWalkCentreEntry, theCityWalkCardOpensTheCityWalkWithItsBundledPicture)
{
    const CentreSceneOpener *opener = centreSceneOpener(-7);
    ASSERT_NE(opener, nullptr);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    EXPECT_NE(qobject_cast<CityWalkScreen *>(page.get()), nullptr);
    // The card shows the bundled promenade.
    EXPECT_FALSE(opener->picture);
}

} // namespace
} // namespace velkor
