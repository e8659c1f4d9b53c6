#include "training_centre/centre_page_launcher.h"
#include "training_centre/training_centre_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A scene paints its card picture at 960×540 (2 MB); a card shows a few hundred pixels of it, and a centre
// scrolled from end to end asks for every scene's.
TEST(CentreScenePicture, isKeptAtTheSizeThatCoversACard)
{
    constexpr int rotorKey = -5;
    const QImage picture = centreScenePicture(rotorKey);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), centreCardPictureSize.width());
    EXPECT_GE(picture.height(), centreCardPictureSize.height());
    EXPECT_TRUE(picture.width() == centreCardPictureSize.width() || picture.height() == centreCardPictureSize.height())
        << picture.width() << "x" << picture.height() << " is larger than a card needs";
    EXPECT_NEAR(double(picture.width()) / picture.height(), 16.0 / 9.0, 0.01) << "the picture keeps its shape";

    const QImage again = centreScenePicture(rotorKey);
    EXPECT_EQ(again.constBits(), picture.constBits()) << "a second card showing it shares the kept pixels";

    EXPECT_TRUE(centreScenePicture(1).isNull()) << "a library entry paints no picture of its own";
}

} // namespace
} // namespace velkor
