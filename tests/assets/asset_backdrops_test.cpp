// The backdrops and intro plates of the asset bundle, and the bundle's pictures as a whole.
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

#include "asset_images.h"
#include "platform/asset_paths.h"
#include "support/widget_probe.h"

namespace {

using velkor::test::alphaAt;
using velkor::test::argbAsset;

// These are checked only for being present and decodable; unlike the two lists below, they have no
// fixed size and need not be opaque.
const QStringList targetAssets = {
    "assets/images/targets/no-shoot-civilian.png",    "assets/images/targets/no-shoot-senior.png",
    "assets/images/targets/human-threat.png",         "assets/images/targets/human-knife-kneeling.png",
    "assets/images/targets/car-side.png",             "assets/images/targets/car-front.png",
    "assets/images/targets/ts9-francuz.png",          "assets/images/animals/boar-cutout.png",
    "assets/images/animals/boar-pseudo3d.png",        "assets/images/animals/boar-walk-spritesheet.png",
    "assets/images/clay-launcher-v2.png",
};

const QStringList stageBackgrounds = {
    "assets/images/range-arena-bg.png",       "assets/images/concrete-hall-bg.png",
    "assets/images/outdoor-range-bg.png",     "assets/images/forest-training-bg.png",
    "assets/images/city-training-bg.png",     "assets/images/parking-training-bg.png",
    "assets/images/sport-range-bg.png",       "assets/images/indoor-lanes-bg.png",
    "assets/images/outdoor-covered-range-bg.png", "assets/images/dynamic-bay-bg.png",
    "assets/images/sport-25m-bg.png",         "assets/images/shoot-house-bg.png",
    "assets/images/forest-clearing-bg.png",
};

const QStringList sceneBackdrops = {
    "assets/images/indoor-training-bay-v1.png",  "assets/images/parking-office-v2.png",
    "assets/images/parking-escape-v2.png",       "assets/images/clay-range-meadow-v1.png",
    "assets/images/city-promenade-v1.png",       "assets/images/fbi-qualification-range-v1.png",
    "assets/images/rotor-outdoor-range-v1.png",  "assets/images/patrol-forest-v1.png",
    "assets/images/sport-texas-v1.png",          "assets/images/sport-pendulum-v1.png",
    "assets/images/sport-sporting-v1.png",       "assets/images/sport-mechanical-v1.png",
    "assets/images/sport-duel-v1.png",
};

TEST(AssetBackdrops, everyStageBackgroundAndSceneBackdropIsAnOpaqueFullHdPicture)
{
    QStringList all = stageBackgrounds + sceneBackdrops;
    for (const QString &asset : all) {
        SCOPED_TRACE(asset.toStdString());
        const QImage image = argbAsset(asset);
        // Must stop a null image here: with a width of 0, alphaAt would clamp to the range 0 to
        // -1, which std::clamp does not allow.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1920, 1080));
        // Samples the corners and the centre, not every pixel. The fraction 0.999 lands just
        // inside the last column and row: 0.999 * 1920 gives column 1918, and 0.999 * 1080 gives
        // row 1078.
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}, {0.5, 0.5}})
            EXPECT_EQ(alphaAt(image, x, y), 255);
    }
}

TEST(AssetBackdrops, introPlatesFillTheFilmCanvas)
{
    for (const char *asset : {"assets/images/startup-shooter-v1.png", "assets/images/startup-steel-v1.png"}) {
        SCOPED_TRACE(asset);
        const QImage image = argbAsset(asset);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1672, 941));
        EXPECT_EQ(alphaAt(image, 0.5, 0.5), 255);
    }
}

TEST(AssetBackdrops, steelPlateIsWhereTheIntroPutsItsHits)
{
    // The film throws sparks at these points of the steel plate: they must fall on the lit steel face.
    const QImage image = argbAsset("assets/images/startup-steel-v1.png");
    ASSERT_FALSE(image.isNull());
    for (auto [x, y] : {std::pair{0.616, 0.432}, {0.654, 0.49}}) {
        // The fractions are cut down to whole pixels: on a 1672 by 941 plate the first point is
        // (1029, 406) and the second (1093, 461).
        const QColor colour = image.pixelColor(int(x * image.width()), int(y * image.height()));
        // Lightness runs from 0 to 255, so the bound lies a little below the middle.
        EXPECT_GT(colour.lightness(), 110) << x << "," << y;
    }
}

// ---- the bundle as a whole -------------------------------------------------------------------------------

TEST(AssetBackdrops, bundleHoldsOnlyPicturesThatDecode)
{
    // Collects the names the tests above rely on. The comparison at the end goes one way: each of
    // these must be in the bundle, but further pictures are allowed as long as they decode.
    QSet<QString> expected(stageBackgrounds.begin(), stageBackgrounds.end());
    for (const QString &a : sceneBackdrops)
        expected.insert(a);
    for (const QString &a : targetAssets)
        expected.insert(a);
    expected.insert("assets/images/startup-shooter-v1.png");
    expected.insert("assets/images/startup-steel-v1.png");

    QSet<QString> found;
    QDirIterator it(":/assets/images", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString resource = it.next();
        // Drops the leading ":/" so that the resource path matches the listed form,
        // "assets/images/...".
        found.insert(resource.mid(2));
        EXPECT_FALSE(QImage(resource).isNull()) << resource.toStdString();
    }
    for (const QString &asset : expected)
        EXPECT_TRUE(found.contains(asset)) << "missing " << asset.toStdString();
}

TEST(AssetBackdrops, contactSheetForReview)
{
    // Not an assertion: every picture side by side, saved for a person to look over.
    QStringList all = stageBackgrounds + sceneBackdrops;
    all << targetAssets << "assets/images/startup-shooter-v1.png" << "assets/images/startup-steel-v1.png";
    constexpr int cell = 320, columns = 6;
    // Rounds up so that a part-filled last row gets its space: 39 pictures in 6 columns give (39 +
    // 5) / 6 = 7 rows.
    const int rows = (int(all.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, rows * cell, QImage::Format_RGB32);
    // The sheet has no alpha of its own, so transparent parts of a picture show this grey, as do
    // unused cells.
    sheet.fill(QColor(120, 120, 120));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < all.size(); ++i) {
        const QImage image(velkor::assetResourcePath(all[i]));
        // Leaves the cell empty and keeps the later pictures in their places; the bundle test is
        // the one that reports a missing picture.
        if (image.isNull())
            continue;
        // A margin of 4 pixels on each side keeps neighbours apart. Picture 7 goes to column 1,
        // row 1, with its box at (324, 324), 312 pixels square.
        const QRect box((i % columns) * cell + 4, (i / columns) * cell + 4, cell - 8, cell - 8);
        // Keeps the proportions: 1920 by 1080 becomes 312 by 175, drawn from the box's top left
        // corner.
        const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(box.topLeft(), fitted), image);
    }
    // Painting has to be finished before the sheet is read for saving.
    painter.end();
    EXPECT_FALSE(velkor::test::saveScreenshot(sheet, "asset_contact_sheet").isEmpty());
}

} // namespace
