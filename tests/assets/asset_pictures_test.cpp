// The pictures of the asset bundle: each one the program names is there, decodes, has the size its users
// rely on, and the target cut-outs' opaque pixels agree with the shapes that score those targets without a
// picture.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "asset_images.h"

namespace {

using velkor::test::alphaAt;
using velkor::test::argbAsset;

// Target pictures and the natural box each is fitted into when it is drawn and when its alpha is tested.
struct TargetPicture {
    const char *asset;
    double boxWidth, boxHeight;
};
const TargetPicture targetPictures[] = {
    {"assets/images/targets/no-shoot-civilian.png", 188, 376},
    {"assets/images/targets/no-shoot-senior.png", 188, 346},
    {"assets/images/targets/human-threat.png", 188, 346},
    {"assets/images/targets/human-knife-kneeling.png", 330, 264},
    {"assets/images/targets/car-side.png", 520, 285},
    {"assets/images/targets/car-front.png", 340, 260},
    {"assets/images/animals/boar-cutout.png", 420, 238},
    {"assets/images/animals/boar-pseudo3d.png", 420, 238},
};

TEST(AssetPictures, targetPicturesHaveTheirBoxAspectAndTransparentCorners)
{
    for (const TargetPicture &target : targetPictures) {
        SCOPED_TRACE(target.asset);
        const QImage image = argbAsset(target.asset);
        ASSERT_FALSE(image.isNull());
        // Same aspect as the box: the contain fit then leaves no empty band and box points map straight to pixels.
        EXPECT_NEAR(double(image.width()) / image.height(), target.boxWidth / target.boxHeight, 0.004);
        EXPECT_GE(image.width(), target.boxWidth);
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}})
            EXPECT_EQ(alphaAt(image, x, y), 0);
    }
}

TEST(AssetPictures, ts9PictureIsAPrintedTargetOfItsBox)
{
    const QImage image = argbAsset("assets/images/targets/ts9-francuz.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(double(image.width()) / image.height(), 255.0 / 300.0, 0.004);
    EXPECT_EQ(alphaAt(image, 0.01, 0.01), 255);
}

TEST(AssetPictures, boarWalkSheetHoldsFourFramesTwiceAsWideAsHigh)
{
    const QImage image = argbAsset("assets/images/animals/boar-walk-spritesheet.png");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width() % 4, 0);
    const int frame = image.width() / 4;
    EXPECT_EQ(frame, 2 * image.height());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage cell = image.copy(i * frame, 0, frame, image.height());
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}})
            EXPECT_EQ(alphaAt(cell, x, y), 0);
        EXPECT_GE(alphaAt(cell, 0.5, 0.5), 128) << "each frame shows the boar";
    }
    // The legs move from frame to frame.
    EXPECT_NE(image.copy(0, 0, frame, image.height()), image.copy(frame, 0, frame, image.height()));
}

TEST(AssetPictures, clayLauncherKeepsItsProportionAndHoldsAClayAtTheLaunchPoint)
{
    const QImage image = argbAsset("assets/images/clay-launcher-v2.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(double(image.width()) / image.height(), 1.4, 0.01);
    EXPECT_GE(alphaAt(image, 0.22, 0.22), 128);
    EXPECT_EQ(alphaAt(image, 0.0, 0.0), 0);
}

// ---- opaque body against the scoring shapes used without a picture ----------------------------------------

bool inRect(double x, double y, double left, double top, double width, double height)
{
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
bool inCircle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

struct BodyCase {
    const char *asset;
    std::function<bool(double, double)> scoresAHit;
    std::vector<std::pair<double, double>> pointsOnTheBody;
};

std::vector<BodyCase> bodyCases()
{
    auto noShoot = [](double x, double y) { return inRect(x, y, 0.12, 0.02, 0.76, 0.94); };
    auto silhouette = [](double x, double y) { return inRect(x, y, 0.18, 0.03, 0.64, 0.80); };
    auto kneeling = [](double x, double y) {
        return inRect(x, y, 0.3, 0.27, 0.36, 0.35) || inCircle(x, y, 0.56, 0.18, 0.11)
               || inRect(x, y, 0.14, 0.12, 0.30, 0.27) || inRect(x, y, 0.28, 0.54, 0.54, 0.34);
    };
    auto boar = [](double x, double y) {
        return inRect(x, y, 0.08, 0.22, 0.78, 0.52) || inCircle(x, y, 0.82, 0.43, 0.17)
               || inRect(x, y, 0.18, 0.6, 0.62, 0.27);
    };
    return {
        {"assets/images/targets/human-threat.png", silhouette, {{0.5, 0.5}, {0.5, 0.13}, {0.4, 0.7}}},
        {"assets/images/targets/no-shoot-civilian.png", noShoot, {{0.38, 0.3}, {0.7, 0.68}}},
        {"assets/images/targets/no-shoot-senior.png", noShoot, {{0.47, 0.3}, {0.47, 0.6}}},
        {"assets/images/targets/human-knife-kneeling.png", kneeling, {{0.52, 0.45}, {0.56, 0.18}, {0.36, 0.7}}},
        {"assets/images/animals/boar-cutout.png", boar, {{0.45, 0.48}, {0.88, 0.46}, {0.33, 0.75}}},
        {"assets/images/animals/boar-pseudo3d.png", boar, {{0.45, 0.48}, {0.88, 0.46}, {0.33, 0.75}}},
    };
}

TEST(AssetPictures, opaqueCutoutPixelsLieInsideTheShapesThatScoreWithoutAMask)
{
    // A shot on the drawn body must score alike with the alpha mask loaded or not yet loaded.
    for (const BodyCase &body : bodyCases()) {
        SCOPED_TRACE(body.asset);
        const QImage image = argbAsset(body.asset);
        ASSERT_FALSE(image.isNull());
        const double w = image.width(), h = image.height();
        int opaque = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) < 128)
                    continue;
                ++opaque;
                for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                    if (!body.scoresAHit((x + dx) / w, (y + dy) / h)) {
                        ++outside;
                        break;
                    }
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(opaque, int(w * h * 0.12)) << "the figure covers a fair part of its box";
        for (auto [x, y] : body.pointsOnTheBody)
            EXPECT_GE(alphaAt(image, x, y), 128) << x << "," << y;
    }
}

} // namespace
