/*
 * Looks up the training centre's opener for id -20 and checks that its page is the patrol screen
 * and its card picture is the one PatrolPreview paints at the same size.
 */
#include "forest_patrol/forest_patrol_screen_page.h"
#include "forest_patrol/patrol_preview.h"
#include "home/training_centre_page_openers.h"

#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(ForestPatrolCentreEntry, thePatrolCardOpensTheForestPatrolAndShowsItsBackdrop)
{
    const CentreSceneOpener *opener = centreSceneOpener(-20);
    ASSERT_NE(opener, nullptr);
    // The page gets no parent here, so the unique_ptr deletes it when the test ends.
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    EXPECT_NE(qobject_cast<ForestPatrolScreen *>(page.get()), nullptr);
    ASSERT_TRUE(opener->picture);
    const QImage picture = opener->picture(QSize(480, 270));
    // Asserted, since the samples below reach row 250 of 270.
    ASSERT_EQ(picture.size(), QSize(480, 270));
    EXPECT_EQ(picture, PatrolPreview::picture(QSize(480, 270)));
    // The path in the middle of the lower half, between the forest's greens.
    const QColor path = picture.pixelColor(240, 250);
    EXPECT_GT(path.red(), path.green());
    const QColor forest = picture.pixelColor(240, 100);
    EXPECT_GT(forest.green(), forest.red());
    test::saveScreenshot(picture, QStringLiteral("forest_patrol_centre_card"));
}

} // namespace
} // namespace velkor
