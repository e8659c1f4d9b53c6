// The bundled forest pictures: the boar sheet the scene walks and the clearing whose strip gives the trunks
// their bark.
#include "forest_motion/forest_assets.h"
#include "forest_motion/forest_environment_painter.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_targets_painter.h"

#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

double luminance(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

TEST(ForestPictures, theBoarSheetIsAnEightFrameWalkFacingRightOnATransparentGround)
{
    const ForestAssets assets = test::await(ForestAssets::load());
    const QImage sheet = assets.sheet.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(sheet.width() % 4, 0);
    ASSERT_EQ(sheet.height() % 2, 0);
    const int cell = sheet.width() / 4;
    ASSERT_EQ(sheet.height() / 2, cell); // square cells: drawn into a square, nothing is stretched

    std::vector<QImage> frames;
    for (int frame = 0; frame < ForestMask::frameCount; ++frame) {
        const QRect rect((frame % 4) * cell, (frame / 4) * cell, cell, cell);
        const QImage image = sheet.copy(rect);
        frames.push_back(image);
        for (const QPoint corner : {QPoint(0, 0), QPoint(cell - 1, 0), QPoint(0, cell - 1), QPoint(cell - 1, cell - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << frame;
        int lowest = -1;
        double tuskColumns = 0;
        int tuskPixels = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < 128)
                    continue;
                lowest = std::max(lowest, y);
                if (qRed(pixel) > 200 && qGreen(pixel) > 190 && qBlue(pixel) > 160) {
                    tuskColumns += x;
                    ++tuskPixels;
                }
            }
        }
        // The hooves stand on the line 0.35 of the square below its centre, where the shadow lies.
        EXPECT_NEAR((lowest + 1.0) / cell, 0.85, 0.02) << frame;
        // Facing right: the tusk, the one cream-white of the drawing, is at the right end.
        ASSERT_GT(tuskPixels, 0) << frame;
        EXPECT_GT(tuskColumns / tuskPixels, 0.8 * cell) << frame;
        // The demonstration shoots the square's centre: it lies on the body.
        EXPECT_TRUE(assets.mask.contains(frame, 0.5, 0.5)) << frame;
        // Between the legs the ground shows through.
        EXPECT_FALSE(assets.mask.contains(frame, 0.5, 0.8)) << frame;
    }
    for (int frame = 1; frame < ForestMask::frameCount; ++frame)
        EXPECT_NE(frames[frame], frames[frame - 1]) << frame; // the legs move from frame to frame
    test::saveScreenshot(sheet, QStringLiteral("forest_boar_walk_sheet"));
}

TEST(ForestPictures, theClearingsTrunkStripIsBarkWithItsGrainRunningDown)
{
    const ForestAssets assets = test::await(ForestAssets::load());
    const QImage clearing = assets.background.convertToFormat(QImage::Format_RGB32);
    const QRect strip(QPointF(0.077 * clearing.width(), 0.01 * clearing.height()).toPoint(),
                      QPointF(0.129 * clearing.width(), 0.49 * clearing.height()).toPoint());
    double red = 0;
    double green = 0;
    double across = 0; // mean luminance step from a pixel to its right-hand neighbour
    double down = 0;   // ... and to the one below
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = strip.top(); y < strip.bottom(); ++y) {
        for (int x = strip.left(); x < strip.right(); ++x) {
            const QRgb pixel = clearing.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            const double l = luminance(pixel);
            across += std::abs(luminance(clearing.pixel(x + 1, y)) - l);
            down += std::abs(luminance(clearing.pixel(x, y + 1)) - l);
            sum += l;
            squares += l * l;
            ++count;
        }
    }
    const double mean = sum / count;
    const double spread = std::sqrt(squares / count - mean * mean);
    EXPECT_GT(red, green);                // brown, not foliage
    EXPECT_LT(mean, 140);                 // a dark trunk, not the pale birch bark or the sky
    EXPECT_GT(spread, 12);                // plates and furrows, not a flat fill
    EXPECT_GT(across, 1.3 * down);        // the furrows run down the trunk
    test::saveScreenshot(clearing.copy(strip), QStringLiteral("forest_clearing_bark_strip"));
}

TEST(ForestPictures, theBundledSceneShowsTheBoarInTheClearingBehindTheFerns)
{
    const ForestAssets assets = test::await(ForestAssets::load());
    const QSizeF size(1280, 720);
    ForestModel model(assets.mask);
    model.reset({.awaitSignal = false, .demonstration = false, .motion = true});
    model.advance(size, ArenaModel::defaultLeadIn + 1.2);
    ForestEnvironmentPainter environment(assets.background);
    ForestTargetsPainter targets(model, assets);

    QImage clearing(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter onto(&clearing);
    environment.paint(onto, size);
    onto.end();
    QImage scene = clearing;
    onto.begin(&scene);
    targets.paint(onto, size);
    onto.end();
    const QPoint centre = model.center(0, size).toPoint();
    EXPECT_NE(scene.pixel(centre), clearing.pixel(centre)); // the boar's body at its centre
    test::saveScreenshot(scene, QStringLiteral("forest_motion_bundled_scene"));
}

} // namespace
} // namespace velkor
