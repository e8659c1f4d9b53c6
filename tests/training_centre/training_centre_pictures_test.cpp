/*
 * Tests how centreCardPicture loads a picture for a card: a large backdrop comes back scaled to
 * just cover the card, a small file comes back unscaled, and a path that gives no picture comes
 * back as a null image.
 */
#include "training_centre/training_centre_pictures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A whole decoded backdrop is 8 MB; a card shows a few hundred pixels of it.
TEST(CentreCardPicture, aBackdropIsKeptAtTheSizeThatCoversACard)
{
    const QImage picture = centreCardPicture(QStringLiteral("assets/images/clay-range-meadow-v1.png"), true);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), centreCardPictureSize.width());
    EXPECT_GE(picture.height(), centreCardPictureSize.height());
    // One side must match the card exactly while the other may be longer; together with the two
    // checks above this means the picture covers the card with nothing to spare.
    EXPECT_TRUE(picture.width() == centreCardPictureSize.width() || picture.height() == centreCardPictureSize.height())
        << picture.width() << "x" << picture.height() << " is larger than a card needs";
    EXPECT_NEAR(double(picture.width()) / picture.height(), 1920.0 / 1080.0, 0.01) << "the picture keeps its shape";

    const QImage again = centreCardPicture(QStringLiteral("assets/images/clay-range-meadow-v1.png"), true);
    // Read through constBits, because bits would detach the image and give it pixels of its own;
    // equal pointers then show that both share one buffer.
    EXPECT_EQ(again.constBits(), picture.constBits()) << "a second card showing it shares the kept pixels";
}

TEST(CentreCardPicture, aSmallPictureIsKeptAsItIsAndWhatDoesNotDecodeGivesNone)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("small.png"));
    QImage small(120, 80, QImage::Format_RGB32);
    small.fill(QColor(20, 120, 60));
    ASSERT_TRUE(small.save(file));
    const QImage picture = centreCardPicture(file, false);
    EXPECT_EQ(picture.size(), small.size());
    EXPECT_EQ(picture.pixelColor(60, 40), QColor(20, 120, 60));

    EXPECT_TRUE(centreCardPicture(QStringLiteral("assets/images/no-such-picture.png"), true).isNull());
    EXPECT_TRUE(centreCardPicture(folder.filePath(QStringLiteral("missing.png")), false).isNull());
}

} // namespace
} // namespace velkor
