/*
 * Tests how the city scene's pictures are loaded and checked, then draws them through the model
 * and both painters. Two tests give the loader a decode function of their own, which counts calls,
 * spoils a sheet or throws. The last uses the bundled pictures and steps a seeded model until both
 * opponents walk, then paints one frame and tests shots against the same poses.
 */
#include "city_walk/city_actors_painter.h"
#include "city_walk/city_assets.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"

#include "city_walk/city_test_sheets.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace velkor {
namespace {

// A sheet whose frame 9 has the given alpha in its cell's top-left pixel.
QImage sheetWithCorner(int alpha)
{
    QImage sheet = test::citySheet(QColor(40, 80, 200)).convertToFormat(QImage::Format_ARGB32);
    // Column 1 of row 2, with four frames to a row: 2 * 4 + 1 = 9.
    sheet.setPixel(1 * test::cityCellWidth, 2 * test::cityCellHeight, qRgba(10, 10, 10, alpha));
    return sheet;
}

TEST(CityAssets, aCellCornerThatIsNotTransparentFailsTheLoadAndTheNextLoadDecodesAgain)
{
    // Atomic, so that the decode function may run on another thread than the test that reads the
    // counters.
    std::atomic<int> decodes{0};
    std::atomic<int> corner{128};
    CityAssetsLoader loader([&decodes, &corner](const QString &asset) {
        ++decodes;
        if (asset == CityAssets::sheetAsset(6))
            return sheetWithCorner(corner);
        return test::decodeTestCityPicture(asset);
    });
    // An alpha of 128 already counts as not transparent; 127, used for the second load, passes.
    try {
        test::await(loader.load());
        ADD_FAILURE() << "the load succeeded";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Nieprawidłowe tło postaci"));
    }
    EXPECT_EQ(decodes, 8); // the promenade and sheets 0 to 6

    corner = 127;
    const CityAssets assets = test::await(loader.load());
    // 8 + 9 = 17: the second load decodes the promenade and all sheets again, keeping nothing from
    // the failed one.
    EXPECT_EQ(decodes, 17);
    ASSERT_EQ(assets.atlases.size(), std::size_t(CityAssets::spriteCount));
    EXPECT_FALSE(assets.promenade.isNull());
    // Kept: a later load decodes nothing.
    test::await(loader.load());
    EXPECT_EQ(decodes, 17);
}

TEST(CityAssets, aMissingPictureFailsTheLoad)
{
    CityAssetsLoader loader([](const QString &asset) {
        if (asset == CityAssets::sheetAsset(3))
            throw std::runtime_error("missing");
        return test::decodeTestCityPicture(asset);
    });
    // What the decode function throws comes out of the wait for the load.
    EXPECT_THROW(test::await(loader.load()), std::runtime_error);
}

TEST(CityAssets, theBundledPicturesLoadAndTheSceneDrawsThem)
{
    const CityAssets assets = test::await(CityAssets::load());
    ASSERT_EQ(assets.atlases.size(), std::size_t(CityAssets::spriteCount));
    for (const CityAtlas &atlas : assets.atlases) {
        // The sheet is cut into frames four to a row, so its sides must divide by four to give
        // cells of whole pixels.
        EXPECT_EQ(atlas.image().width() % 4, 0);
        EXPECT_EQ(atlas.image().height() % 4, 0);
    }

    const QSizeF size(1280, 720);
    CityModel model(assets, CitySessionSettings{}, std::mt19937(4));
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
    // Waits for both opponents and for some progress, so that both are in the picture when it is
    // painted. The fixed seed gives the same walk in each run.
    while (model.activeEnemies().size() < 2 || model.enemyProgress() < 0.3)
        model.advance(size, 1.0 / 60);
    QImage picture(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    CityEnvironmentPainter(assets.promenade, &model).paint(painter, size);
    // Kept in a variable because the labels are read after painting.
    CityActorsPainter actors(model, false);
    actors.paint(painter, size);
    // Painting has to be finished before the picture is saved.
    painter.end();
    EXPECT_EQ(actors.labels(), QStringList{QStringLiteral("PRZECIWNICY W TŁUMIE: 2")});
    test::saveScreenshot(picture, QStringLiteral("city_walk_bundled_pictures"));

    // Every opponent pose takes a shot at its torso, where the sheet is drawn opaque.
    for (const CityPose &pose : model.poses(size)) {
        if (!pose.enemy)
            continue;
        bool hit = false;
        // Tries points down the middle, from 30 % to 60 % of the height, until one hits.
        // contains() looks at this pose alone, so figures in front don't matter.
        for (double down = 0.3; down < 0.6 && !hit; down += 0.05)
            hit = model.contains(pose, QPointF(pose.rect.center().x(), pose.rect.top() + down * pose.rect.height()));
        EXPECT_TRUE(hit) << *pose.enemy;
    }
}

} // namespace
} // namespace velkor
