/*
 * Checks the hit test that tells whether a point on a target falls on its opaque body. imagePoint
 * takes a point in fractions of the box, undoes the centred fit that keeps the picture's
 * proportions, and gives fractions of the picture; contains then reads the alpha there and counts
 * 128 and above as body. Masks are built from raw bytes, from a QImage or by loading a file into a
 * cache. A load reports through a QFuture, so the tests wait for it with finishes before they look
 * for an entry or a failure.
 */
#include "targets/target_alpha_mask.h"

#include "mask_fixtures.h"
#include "non_finite_values.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;
using velkor::test::bodyPng;
using velkor::test::failureOf;
using velkor::test::finishes;
using velkor::test::writeFile;

namespace {

using test::nan;

// A mask whose pixels all have `alpha`.
TargetAlphaMask uniformMask(int width, int height, std::uint8_t alpha = 255)
{
    // The constructor throws when the number of bytes differs from width × height, so the vector
    // is sized from the same two values.
    return TargetAlphaMask(width, height,
                           std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), alpha));
}

TEST(TargetAlphaMask, containFitOfAWidePictureInATallerBox)
{
    // 400 × 200 in 320 × 240 is fitted to 320 × 160, 40 from the top.
    const TargetAlphaMask mask = uniformMask(400, 200);
    const QSizeF box(320, 240);
    EXPECT_FALSE(mask.imagePoint({0.5, 0.125}, box).has_value()); // box point (160, 30), in the band above
    EXPECT_FALSE(mask.contains({0.5, 0.125}, box));
    // Down the box, 0.25 × 240 = 60. Less the band of 40 that leaves 20 of the 160 fitted units,
    // so y is 0.125. There is no band at the sides, so x stays 0.5.
    const std::optional<QPointF> inside = mask.imagePoint({0.5, 0.25}, box); // box point (160, 60)
    ASSERT_TRUE(inside.has_value());
    EXPECT_DOUBLE_EQ(inside->x(), 0.5);
    EXPECT_DOUBLE_EQ(inside->y(), 0.125);
    // The fitted rectangle is closed: its top and bottom edges belong to the picture.
    EXPECT_EQ(mask.imagePoint({0, 40.0 / 240}, box), QPointF(0, 0));
    EXPECT_EQ(mask.imagePoint({1, 200.0 / 240}, box), QPointF(1, 1));
    EXPECT_FALSE(mask.imagePoint({0.5, 200.5 / 240}, box).has_value());
}

TEST(TargetAlphaMask, containFitOfATallPictureLeavesBandsBesideIt)
{
    // 100 × 200 in 320 × 240 is fitted to 120 × 240, 100 from the left.
    const TargetAlphaMask mask = uniformMask(100, 200);
    const QSizeF box(320, 240);
    // The picture covers box x from 100 to 220. 0.2 × 320 = 64 and 0.8 × 320 = 256 lie in the
    // bands on either side, while 160 is in the middle.
    EXPECT_FALSE(mask.contains({0.2, 0.5}, box));
    EXPECT_FALSE(mask.contains({0.8, 0.5}, box));
    EXPECT_TRUE(mask.contains({0.5, 0.5}, box));
    const std::optional<QPointF> left = mask.imagePoint({100.0 / 320, 0.5}, box);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(left->x(), 0, 1e-12);
}

TEST(TargetAlphaMask, pointsOnTheRightAndBottomEdgesReadTheLastColumnAndRow)
{
    // Only the last column and the last row are opaque.
    std::vector<std::uint8_t> alpha(16, 0);
    // Pixels are stored row by row: i * 4 + 3 is the last column of row i, and 12 + i runs along
    // row 3.
    for (int i = 0; i < 4; ++i) {
        alpha[static_cast<std::size_t>(i * 4 + 3)] = 255;
        alpha[static_cast<std::size_t>(12 + i)] = 255;
    }
    const TargetAlphaMask mask(4, 4, alpha);
    const QSizeF box(40, 40);
    // 1.0 × 4 gives index 4, one past the last column or row. It has to be held at 3, or the read
    // would slip into the next row or, for y, past the end of the 16 bytes.
    EXPECT_TRUE(mask.contains({1.0, 0.1}, box));
    EXPECT_TRUE(mask.contains({0.1, 1.0}, box));
    // 0.74 × 4 = 2.96 falls in column 2, which is clear in this row, and 0.75 × 4 = 3 is the first
    // point of the opaque column.
    EXPECT_FALSE(mask.contains({0.74, 0.5}, box));
    EXPECT_TRUE(mask.contains({0.75, 0.5}, box));
    EXPECT_FALSE(mask.contains({0.0, 0.0}, box));
}

TEST(TargetAlphaMask, alpha128IsBodyAnd127IsNot)
{
    const TargetAlphaMask mask(2, 1, {127, 128});
    const QSizeF box(20, 10);
    // The 2 × 1 picture fills the 20 × 10 box without bands, so 0.25 reads the first pixel and
    // 0.75 the second.
    EXPECT_FALSE(mask.contains({0.25, 0.5}, box));
    EXPECT_TRUE(mask.contains({0.75, 0.5}, box));
}

TEST(TargetAlphaMask, badPointsAndEmptyBoxesAreNeverInside)
{
    const TargetAlphaMask mask = uniformMask(4, 4);
    // NaN needs care: comparisons with it are false, so a test such as "x < 0 or x > 1" would let
    // it through. A box with a zero or negative side gives no usable scale.
    const struct {
        QPointF point;
        QSizeF box;
    } cases[] = {{{nan, 0.5}, {10, 10}},
                 {{0.5, std::numeric_limits<double>::infinity()}, {10, 10}},
                 {{0.5, 0.5}, {0, 10}},
                 {{0.5, 0.5}, {10, -1}},
                 {{0.5, 0.5}, {nan, 10}},
                 {{-0.01, 0.5}, {10, 10}},
                 {{0.5, 1.01}, {10, 10}}};
    for (const auto &c : cases) {
        EXPECT_FALSE(mask.imagePoint(c.point, c.box).has_value()) << c.point.x() << "," << c.point.y();
        EXPECT_FALSE(mask.contains(c.point, c.box));
    }
}

TEST(TargetAlphaMask, keepsOneBytePerPixelInRowOrder)
{
    // The odd width is deliberate. QImage pads its lines to a multiple of 4 bytes, so an 8-bit
    // line of 5 pixels takes 8 bytes, while the mask must hold exactly 5 per row. Column 3 of row
    // 2 is then at 2 × 5 + 3 = 13.
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(3, 2, QColor(10, 20, 30, 128)); // column 3, row 2
    image.setPixelColor(0, 1, QColor(255, 255, 255, 255));
    const TargetAlphaMask mask = TargetAlphaMask::fromImage(image);
    EXPECT_EQ(mask.width(), 5);
    EXPECT_EQ(mask.height(), 3);
    ASSERT_EQ(mask.alpha().size(), 15u);
    EXPECT_EQ(mask.alpha()[2 * 5 + 3], 128);
    EXPECT_EQ(mask.alpha()[1 * 5 + 0], 255);
    EXPECT_EQ(mask.alpha()[0], 0);

    // A picture without an alpha channel is opaque everywhere.
    QImage opaque(3, 2, QImage::Format_RGB888);
    opaque.fill(Qt::black);
    EXPECT_EQ(TargetAlphaMask::fromImage(opaque).alpha(), std::vector<std::uint8_t>(6, 255));

    // Input that cannot make a proper mask throws at once: a null image, or 3 bytes where 2 × 2
    // needs 4.
    EXPECT_THROW(TargetAlphaMask::fromImage(QImage()), TargetImageError);
    EXPECT_THROW(TargetAlphaMask(2, 2, {1, 2, 3}), std::invalid_argument);
}

// Each test gets its own folder and its own cache, so entries do not leak between tests or into
// the process-wide cache.
class TargetAlphaMaskLoad : public ::testing::Test {
protected:
    QString path(const char *name) const { return QDir(m_folder.path()).filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
    TargetAlphaMaskCache m_cache;
};

TEST_F(TargetAlphaMaskLoad, decodesAPngFileIntoTheCache)
{
    const QString source = path("target.png");
    ASSERT_TRUE(writeFile(source, bodyPng({40, 30}, QRect(10, 5, 20, 20))));

    const QFuture<void> loading = m_cache.load(source);
    ASSERT_TRUE(finishes(loading));
    EXPECT_EQ(failureOf(loading), QString());
    const TargetAlphaMask *mask = m_cache.find(source);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width(), 40);
    EXPECT_EQ(mask->height(), 30);
    EXPECT_EQ(mask->alpha().size(), 40u * 30u);
    // The points land on pixels (20, 15), within the body rectangle, and (4, 15), to the left of
    // it.
    EXPECT_TRUE(mask->contains({0.5, 0.5}, {40, 30}));
    EXPECT_FALSE(mask->contains({0.1, 0.5}, {40, 30}));
}

TEST_F(TargetAlphaMaskLoad, aSecondLoadOfACachedSourceReadsNothing)
{
    // The cached source names no file at all: only the cache can answer it.
    const QString source = path("never-written.png");
    // The alpha of 7 marks this entry, so finding it afterwards shows that the load did not
    // replace the mask.
    m_cache.insert(source, uniformMask(2, 2, 7));
    const QFuture<void> loading = m_cache.load(source);
    // Checked without waiting: for a cached source the future is already finished when load
    // returns.
    EXPECT_TRUE(loading.isFinished());
    EXPECT_EQ(failureOf(loading), QString());
    EXPECT_EQ(m_cache.find(source)->alpha()[0], 7);
}

TEST_F(TargetAlphaMaskLoad, failedLoadsLeaveNoEntryAndALaterLoadTriesAgain)
{
    const QString missing = path("missing.png");
    const QFuture<void> first = m_cache.load(missing);
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(failureOf(first), QStringLiteral("Nie można odczytać obrazu celu"));
    EXPECT_FALSE(m_cache.contains(missing));

    // The file now appears under the path that has just failed. A failure must not be remembered,
    // or this load could not succeed.
    ASSERT_TRUE(writeFile(missing, bodyPng({8, 8}, QRect(0, 0, 8, 8))));
    const QFuture<void> second = m_cache.load(missing);
    ASSERT_TRUE(finishes(second));
    EXPECT_EQ(failureOf(second), QString());
    EXPECT_TRUE(m_cache.contains(missing));

    const QString garbage = path("garbage.png");
    // The bytes begin like a PNG but cannot be decoded, so this failure comes from the content and
    // not from a missing file, and it carries the same message.
    ASSERT_TRUE(writeFile(garbage, QByteArray("\x89PNG not really a picture")));
    const QFuture<void> third = m_cache.load(garbage);
    ASSERT_TRUE(finishes(third));
    EXPECT_EQ(failureOf(third), QStringLiteral("Nie można odczytać obrazu celu"));
    EXPECT_FALSE(m_cache.contains(garbage));

    // A folder is not a picture file, and an asset key that climbs out of the assets is refused.
    for (const QString &source : {m_folder.path(), QStringLiteral("assets/../secret.png")}) {
        const QFuture<void> refused = m_cache.load(source);
        ASSERT_TRUE(finishes(refused));
        EXPECT_FALSE(failureOf(refused).isEmpty());
        EXPECT_FALSE(m_cache.contains(source));
    }
}

TEST_F(TargetAlphaMaskLoad, theFirstMaskOfASourceStays)
{
    const QString source = path("changing.png");
    ASSERT_TRUE(writeFile(source, bodyPng({4, 4}, QRect(0, 0, 4, 4))));
    const QFuture<void> a = m_cache.load(source);
    const QFuture<void> b = m_cache.load(source); // overlapping: both decode
    ASSERT_TRUE(finishes(a));
    ASSERT_TRUE(finishes(b));
    const TargetAlphaMask *first = m_cache.find(source);

    // The new file has another size, so decoding it again would show as a width of 6. The pointer
    // must stay the same as well, because callers may still hold the one that find gave them.
    ASSERT_TRUE(writeFile(source, bodyPng({6, 6}, QRect(0, 0, 1, 1))));
    ASSERT_TRUE(finishes(m_cache.load(source)));
    EXPECT_EQ(m_cache.find(source), first);
    EXPECT_EQ(first->width(), 4);
    EXPECT_EQ(m_cache.size(), 1);
}

TEST(TargetAlphaMask, loadsBundledPicturesIntoTheProcessWideCache)
{
    const QString source = QStringLiteral("assets/images/targets/human-threat.png");
    // The static load fills the cache shared by the whole process, unlike the fixture's own one,
    // so the entry can outlive this test.
    const QFuture<void> loading = TargetAlphaMask::load(source);
    ASSERT_TRUE(finishes(loading));
    EXPECT_EQ(failureOf(loading), QString());
    const TargetAlphaMask *mask = TargetAlphaMask::cache().find(source);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->alpha().size(), static_cast<std::size_t>(mask->width()) * mask->height());
    EXPECT_TRUE(mask->contains({0.5, 0.5}, {188, 346}));
    EXPECT_FALSE(mask->contains({0.01, 0.99}, {188, 346}));
    // Repeated calls must return the same object, or a mask stored by load could not be found
    // later.
    EXPECT_EQ(&TargetAlphaMask::cache(), &TargetAlphaMask::cache());
}

} // namespace
