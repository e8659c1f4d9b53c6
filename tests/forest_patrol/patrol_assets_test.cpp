#include "forest_patrol/patrol_assets.h"

#include "support/task_runner.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace velkor {
namespace {

// A cover picture of `size`, transparent, with the pixel rectangle `opaque` filled at alpha 255.
QImage coverPicture(QSize size, QRect opaque)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = opaque.top(); y <= opaque.bottom(); ++y)
        for (int x = opaque.left(); x <= opaque.right(); ++x)
            picture.setPixel(x, y, qRgba(30 + x, 90, 40 + y, 255));
    return picture;
}

QString failureOf(const QImage &picture)
{
    try {
        PatrolSprite::fromPicture(picture);
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST(PatrolSprite, boundsHoldThePixelsOfAlphaEightAndAlphaReadsInsideThem)
{
    QImage picture = coverPicture(QSize(20, 30), QRect(5, 10, 6, 12)); // columns 5..10, rows 10..21
    picture.setPixel(2, 2, qRgba(0, 0, 0, 7));   // transparent: outside the bounds
    picture.setPixel(14, 25, qRgba(9, 9, 9, 8)); // counts: widens them to column 14, row 25
    const PatrolSprite sprite = PatrolSprite::fromPicture(picture);
    EXPECT_EQ(sprite.bounds(), QRect(QPoint(5, 10), QPoint(14, 25)));
    EXPECT_DOUBLE_EQ(sprite.aspect(), 10.0 / 16.0);
    EXPECT_EQ(sprite.image().format(), QImage::Format_ARGB32_Premultiplied);

    const struct {
        const char *name;
        double u, v;
        int alpha;
    } cases[] = {
        {"top left of the bounds", 0, 0, 255},
        {"the widening pixel, bottom right", 0.99, 0.99, 8},
        {"last column, just below 1", 1 - std::ldexp(1.0, -53), 0.99, 8},
        {"last row, just below 1", 0.99, 1 - std::ldexp(1.0, -53), 8},
        {"inside, transparent part of the bounds", 0.95, 0.1, 0},
        {"u = 1", 1.0, 0.5, 0},
        {"v just above the top", 0.5, -0.01, 0},
        {"not a number", std::nan(""), 0.5, 0},
        {"infinite", 0.5, INFINITY, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sprite.alpha(c.u, c.v), c.alpha) << c.name;
}

TEST(PatrolSprite, aCoverWithoutATransparentSurroundingIsRefused)
{
    const QString refusal = QString::fromUtf8(PatrolSprite::transparencyFailure);
    const QSize size(10, 10);
    const struct {
        const char *name;
        QImage picture;
        QString failure;
    } cases[] = {
        {"fully opaque", coverPicture(size, QRect(0, 0, 10, 10)), refusal},
        {"9 % transparent", [&] {
             QImage p = coverPicture(size, QRect(0, 0, 10, 10));
             for (int x = 0; x < 9; ++x)
                 p.setPixel(x, 0, qRgba(0, 0, 0, 7));
             return p;
         }(), refusal},
        {"10 % transparent", coverPicture(size, QRect(0, 1, 10, 9)), QString()},
        {"a single opaque column", coverPicture(size, QRect(4, 0, 1, 10)), refusal},
        {"a single opaque row", coverPicture(size, QRect(0, 4, 10, 1)), refusal},
        {"no opaque pixel", coverPicture(size, QRect()), refusal},
        {"two columns and two rows", coverPicture(size, QRect(4, 4, 2, 2)), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.picture), c.failure) << c.name;
}

// Stand-in pictures for every path: covers with a transparent margin, sheets of 4 × 4 cells.
QImage testPicture(const QString &path)
{
    if (path.contains(QLatin1String("walk")))
        return coverPicture(QSize(64, 128), QRect(4, 4, 8, 24));
    if (path.contains(QLatin1String("pine")) || path.contains(QLatin1String("birch"))
        || path.contains(QLatin1String("shrub")) || path.contains(QLatin1String("cover")))
        return coverPicture(QSize(40, 80), QRect(10, 5, 20, 70));
    QImage opaque(32, 32, QImage::Format_RGB32);
    opaque.fill(QColor(90, 110, 60));
    return opaque;
}

TEST(PatrolAssets, theSharedLoadDecodesEachPictureOnceAndAFailedLoadIsRetried)
{
    std::atomic<int> decodes{0};
    std::atomic<bool> shrubOpaque{true};
    PatrolAssetsLoader loader([&](const QString &path) {
        ++decodes;
        if (path.contains(QLatin1String("shrub")) && shrubOpaque)
            return coverPicture(QSize(40, 40), QRect(0, 0, 40, 40));
        return testPicture(path);
    });
    try {
        test::await(loader.load());
        ADD_FAILURE() << "an opaque shrub loaded";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Element lasu nie ma przezroczystego tła"));
    }
    EXPECT_EQ(decodes, 8); // backdrop, soil, floor, three covers, two sheets

    shrubOpaque = false;
    const PatrolAssets assets = test::await(loader.load());
    EXPECT_EQ(decodes, 16);
    ASSERT_EQ(assets.sprites.size(), 3u);
    ASSERT_EQ(assets.walkers.size(), 2u);
    EXPECT_EQ(assets.sprites[0].bounds(), QRect(10, 5, 20, 70));
    EXPECT_EQ(assets.walkers[1].mask().width(), 64);
    // Opening the scene again decodes nothing.
    test::await(loader.load());
    test::await(loader.load());
    EXPECT_EQ(decodes, 16);
}

TEST(PatrolAssets, aVariantDecodesItsOneGroundOnceAndIsNotKept)
{
    QStringList decoded;
    PatrolAssetsLoader loader([&decoded](const QString &path) {
        decoded << path;
        return testPicture(path);
    });
    const QStringList covers{QStringLiteral("route/cover-a.png"), QStringLiteral("route/cover-b.png")};
    const PatrolAssets assets = test::await(loader.loadVariant("route/back.png", "route/ground.png", covers));
    EXPECT_EQ(decoded.count(QStringLiteral("route/ground.png")), 1);
    EXPECT_EQ(assets.floor.cacheKey(), assets.soil.cacheKey());
    EXPECT_EQ(assets.sprites.size(), 2u);
    EXPECT_EQ(decoded.size(), 6); // backdrop, ground, two covers, two sheets
    test::await(loader.loadVariant("route/back.png", "route/ground.png", covers));
    EXPECT_EQ(decoded.size(), 12);
}

// A set names its pictures by the path of each part; they decode backdrop first, then the soil, the floor, the covers
// in kind order and the walker sheets in actor order, each into its own place in the set.
TEST(PatrolAssets, aSetDecodesThePicturesItsPathsNameInLoadOrder)
{
    const PatrolAssetPaths paths{.backgroundPath = QStringLiteral("set/back.png"),
                                 .floorPath = QStringLiteral("set/floor.png"),
                                 .soilPath = QStringLiteral("set/soil.png"),
                                 .spritePaths = {QStringLiteral("set/pine.png"), QStringLiteral("set/shrub.png")},
                                 .walkerPaths = {QStringLiteral("set/male-walk.png")}};
    QStringList decoded;
    const PatrolAssets assets = PatrolAssets::decodeAll(
        [&decoded](const QString &path) {
            decoded << path;
            return testPicture(path);
        },
        paths);
    EXPECT_EQ(decoded, (QStringList{QStringLiteral("set/back.png"), QStringLiteral("set/soil.png"),
                                    QStringLiteral("set/floor.png"), QStringLiteral("set/pine.png"),
                                    QStringLiteral("set/shrub.png"), QStringLiteral("set/male-walk.png")}));
    EXPECT_EQ(assets.sprites.size(), 2u);
    EXPECT_EQ(assets.walkers.size(), 1u);
    EXPECT_EQ(assets.background.size(), testPicture(QStringLiteral("set/back.png")).size());
}

TEST(PatrolAssets, aMissingPictureFailsTheLoad)
{
    PatrolAssetsLoader loader([](const QString &path) {
        if (path.contains(QLatin1String("female")))
            throw std::runtime_error("missing");
        return testPicture(path);
    });
    EXPECT_THROW(test::await(loader.load()), std::runtime_error);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Mean difference of all channels between column a of one picture and column b.
double columnDifference(const QImage &picture, int a, int b)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb p = picture.pixel(a, y), q = picture.pixel(b, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    return sum / picture.height();
}

// The bundled set loads (its covers pass the transparency check) and both ground pictures join without a seam
// when repeated: the last column continues into the first (and the last row into the first) about as smoothly
// as neighbouring columns inside the picture do.
TEST(PatrolAssets, theBundledPicturesLoadAndTheGroundTilesBothWays)
{
    const PatrolAssets assets = test::await(PatrolAssets::load());
    ASSERT_EQ(assets.sprites.size(), 3u);
    ASSERT_EQ(assets.walkers.size(), 2u);
    for (const QImage &ground : {assets.floor, assets.soil}) {
        const QImage turned = ground.transformed(QTransform().rotate(90));
        for (const QImage &picture : {ground, turned}) {
            const int w = picture.width();
            double inside = 0;
            for (int x = w / 4; x < w / 4 + 16; ++x)
                inside += columnDifference(picture, x, x + 1) / 16;
            EXPECT_LT(columnDifference(picture, w - 1, 0), 2 * inside);
        }
    }
}

} // namespace
} // namespace velkor
