/*
 * Paints a backdrop into a transparent image and reads single pixels back, so that alpha tells
 * painted pixels from untouched ones. The source picture is red in its left quarter, and the place
 * where red turns to white shows how it was scaled and cropped.
 */
#include "scene_kit/covered_backdrop.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Black at alpha 200 fades to nothing at half height, so the lower half shows the picture's own
// colours.
const std::initializer_list<ShadeStop> darkTop{{0, QColor(0, 0, 0, 200)}, {0.5, QColor(0, 0, 0, 0)},
                                               {1, QColor(0, 0, 0, 0)}};

// A picture with a red left quarter and white elsewhere.
QImage quarteredPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // The temporary painter ends with this statement, before the picture is returned.
    QPainter(&picture).fillRect(QRect(0, 0, size.width() / 4, size.height()), Qt::red);
    return picture;
}

QImage paintedAt(CoveredBackdrop &backdrop, QSize canvas, QSizeF size)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    backdrop.paint(painter, size);
    return image;
}

TEST(CoveredBackdrop, coversKeepingTheAspectUnderTheShade)
{
    // 200 × 100 covering 400 × 100 scales by 2 and crops 50 rows top and bottom: the red quarter reaches x = 100.
    CoveredBackdrop backdrop(quarteredPicture(QSize(200, 100)), darkTop);
    const QImage image = paintedAt(backdrop, QSize(400, 100), QSizeF(400, 100));
    EXPECT_EQ(image.pixelColor(90, 80), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(110, 80), QColor(Qt::white));
    EXPECT_EQ(qAlpha(image.pixel(399, 99)), 255);
    // White under black at about alpha 200 leaves roughly 255 - 200 = 55.
    EXPECT_LT(qRed(image.pixel(300, 0)), 80); // the shade darkens the top
}

TEST(CoveredBackdrop, aNewSizeComposesAgainAndAFractionalSizeFillsItsLastPixel)
{
    CoveredBackdrop backdrop(quarteredPicture(QSize(100, 100)), darkTop);
    const QImage small = paintedAt(backdrop, QSize(64, 64), QSizeF(40, 40));
    EXPECT_EQ(qAlpha(small.pixel(39, 39)), 255);
    EXPECT_EQ(qAlpha(small.pixel(41, 39)), 0);

    const QImage larger = paintedAt(backdrop, QSize(64, 64), QSizeF(60.5, 60.5));
    EXPECT_EQ(qAlpha(larger.pixel(60, 60)), 255);
    EXPECT_EQ(qAlpha(larger.pixel(62, 60)), 0);
    // The red quarter now ends at 60.5 / 4, about 15; a picture still composed for 40 would end it
    // at 10 and show white here.
    EXPECT_EQ(larger.pixelColor(12, 50), QColor(Qt::red));
    EXPECT_EQ(larger.pixelColor(20, 50), QColor(Qt::white));
}

TEST(CoveredBackdrop, withoutAPictureTheShadeLiesOnBlackAndAnEmptySizePaintsNothing)
{
    CoveredBackdrop backdrop(QImage(), darkTop);
    EXPECT_EQ(paintedAt(backdrop, QSize(20, 20), QSizeF(20, 20)).pixelColor(10, 15), QColor(Qt::black));
    EXPECT_EQ(qAlpha(paintedAt(backdrop, QSize(20, 20), QSizeF(0, 20)).pixel(10, 10)), 0);
}

} // namespace
} // namespace velkor
