/*
 * Checks that the training centre's entry -8 builds a clay range screen and paints a card picture
 * of exactly the requested size with a clay on it.
 */
#include "clay_range/clay_range_screen_page.h"
#include "home/training_centre_page_openers.h"

#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(ClayRangeCentreEntry, theClayCardOpensTheClayRangeAndShowsItsPicture)
{
    const CentreSceneOpener *opener = centreSceneOpener(-8);
    ASSERT_NE(opener, nullptr);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    EXPECT_NE(qobject_cast<ClayRangeScreen *>(page.get()), nullptr);
    ASSERT_TRUE(opener->picture);
    const QImage picture = opener->picture(QSize(480, 270));
    ASSERT_EQ(picture.size(), QSize(480, 270));
    // The nearer clay of the card, over the meadow.
    const QRgb clay = picture.pixel(QPointF(0.35 * 480, 0.32 * 270).toPoint());
    EXPECT_GT(qRed(clay), 170);
    EXPECT_LT(qBlue(clay), 90);
    test::saveScreenshot(picture, QStringLiteral("clay_range_centre_card"));
}

} // namespace
} // namespace velkor
