/*
 * Looks up the training centre's opener for scene -4 and checks that the page it builds is a
 * Forest Motion screen and that the opener sets no picture of its own.
 */
#include "forest_motion/forest_motion_screen_page.h"
#include "home/training_centre_page_openers.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(ForestMotionCentreEntry, theForestMotionCardOpensForestMotionWithItsBundledPicture)
{
    const CentreSceneOpener *opener = centreSceneOpener(-4);
    ASSERT_NE(opener, nullptr);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    EXPECT_NE(qobject_cast<ForestMotionScreen *>(page.get()), nullptr);
    // The card shows the bundled clearing.
    EXPECT_FALSE(opener->picture);
}

} // namespace
} // namespace velkor
