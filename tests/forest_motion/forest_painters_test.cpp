#include "forest_motion/forest_environment_painter.h"
#include "forest_motion/forest_cover.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_targets_painter.h"

#include "forest_motion/forest_test_sheet.h"
#include "support/cpu_path_test.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace velkor {
namespace {

using test::scenePoint;

constexpr QSize canvas{1280, 720};

QImage paintTargets(ForestTargetsPainter &painter, QSize size = canvas)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter onto(&image);
    painter.paint(onto, QSizeF(size));
    onto.end();
    return image;
}

void startLiveRun(ForestModel &model, bool walking = true)
{
    model.reset({.awaitSignal = false, .demonstration = false, .motion = walking});
    model.advance(QSizeF(canvas), ArenaModel::defaultLeadIn);
}

// Boar 0 walked to `x` (a fraction of the width) on its way out.
void walkTo(ForestModel &model, double x)
{
    model.advance(QSizeF(canvas), (x + 0.25 - 0.75) / 0.12 - model.walkTime());
}

void expectColour(QRgb actual, QRgb expected, int tolerance = 2)
{
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance);
}

TEST(ForestTargetsPainter, aBoarIsLitMostAsItPassesFiftySevenHundredthsOfTheWidth)
{
    EXPECT_EQ(ForestTargetsPainter::lightTint(0.57), 0xFFFFF6E5);
    EXPECT_EQ(ForestTargetsPainter::lightTint(0.0), 0xFFC0C6BA);

    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model);
    walkTo(model, 0.57);
    const ForestPose lit = model.pose(0, QSizeF(canvas));
    ASSERT_NEAR(lit.position.x(), 0.57 * canvas.width(), 1e-6);
    const QImage image = paintTargets(painter);
    // The white boar takes the tint exactly: the frame is multiplied by it.
    expectColour(image.pixel(scenePoint(lit, 32, 30).toPoint()), 0xFFFFF6E5);
    // Between its legs only the ground shadow shows.
    const QRgb gap = image.pixel(scenePoint(lit, 32, 51).toPoint());
    EXPECT_LT(qAlpha(gap), 100);
    EXPECT_LT(qRed(gap), 10);
    test::saveScreenshot(image, QStringLiteral("forest_targets_lit_boar"));

    walkTo(model, 0.95);
    const ForestPose far = model.pose(0, QSizeF(canvas));
    expectColour(paintTargets(painter).pixel(scenePoint(far, 32, 30).toPoint()),
                 ForestTargetsPainter::lightTint(0.95));
}

// The light on the boar's frame, four pixels at a time where the processor allows: each channel of each pixel is
// (channel × tint + 127) / 255 and alpha stays, for every channel level, at full and partial alpha, for rows that
// start anywhere and end between two groups of four; on every path of the loop the machine has.
class ForestTargetsTint : public test::CpuPathTest {};

TEST_P(ForestTargetsTint, theLightMultipliesEveryChannelRoundedAndKeepsAlpha)
{
    std::vector<QRgb> pixels;
    for (const int alpha : {255, 254, 128, 1, 0})
        for (int level = 0; level < 256; ++level) {
            const auto within = [alpha](int value) { return std::min(value, alpha); }; // premultiplied
            pixels.push_back(qRgba(within(level), within(255 - level), within(level / 2 + 64), alpha));
        }
    const auto expected = [](QRgb p, QRgb tint) {
        const auto times = [](int channel, int factor) { return (channel * factor + 127) / 255; };
        return qRgba(times(qRed(p), qRed(tint)), times(qGreen(p), qGreen(tint)), times(qBlue(p), qBlue(tint)),
                     qAlpha(p));
    };
    for (const QRgb tint : {0xFFFFF6E5u, 0xFFC0C6BAu, ForestTargetsPainter::lightTint(0.3), 0xFF000000u, 0xFFFFFFFFu,
                            0xFF7F0180u}) {
        for (const auto [first, count] : {std::pair{0, int(pixels.size())}, std::pair{1, 1029}, std::pair{3, 7}}) {
            std::vector<QRgb> tinted(std::size_t(count), 0xDEADBEEF);
            ForestTargetsPainter::tintRow(pixels.data() + first, tinted.data(), count, tint);
            int wrong = 0;
            for (int x = 0; x < count; ++x)
                wrong += tinted[std::size_t(x)] != expected(pixels[std::size_t(first + x)], tint);
            EXPECT_EQ(wrong, 0) << std::hex << "tint " << tint << std::dec << ", " << count << " from " << first;
        }
    }
}

VELKOR_EVERY_CPU_PATH(ForestTargetsTint);

TEST(ForestTargetsPainter, aHitBoarFadesOutWhereItWasHitWhileTheNextOneWaits)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model);
    walkTo(model, 0.9); // clear of the centre, where the next boar comes out
    const ForestPose hit = model.pose(0, QSizeF(canvas));
    const QPoint body = scenePoint(hit, 32, 30).toPoint();
    ASSERT_EQ(model.shoot(body, QSizeF(canvas)), 0);

    model.advance(QSizeF(canvas), 0.3);
    QImage image = paintTargets(painter);
    EXPECT_NEAR(qAlpha(image.pixel(body)), 255 * (1 - 0.3 / 0.65), 3);
    // Boar 1 has not come out yet at the centre.
    const QPoint next = scenePoint(model.pose(1, QSizeF(canvas)), 32, 30).toPoint();
    EXPECT_EQ(qAlpha(image.pixel(next)), 0);

    model.advance(QSizeF(canvas), 0.4);
    image = paintTargets(painter);
    EXPECT_EQ(qAlpha(image.pixel(body)), 0);
    EXPECT_EQ(qAlpha(image.pixel(next)), 0);
    model.advance(QSizeF(canvas), 0.25);
    EXPECT_EQ(qAlpha(paintTargets(painter).pixel(next)), 255);
}

TEST(ForestTargetsPainter, aMissLeavesAnAmberRingAndAHitATurquoiseOneForOneSecond)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model);
    const QPointF miss(200, 150);
    ASSERT_EQ(model.shoot(miss, QSizeF(canvas)), std::nullopt);
    const QPointF body = scenePoint(model.pose(0, QSizeF(canvas)), 32, 30);
    ASSERT_EQ(model.shoot(body, QSizeF(canvas)), 0);

    QImage image = paintTargets(painter);
    expectColour(image.pixel((miss + QPointF(6, 0)).toPoint()), 0xFFE8BB69, 40);
    EXPECT_GT(qAlpha(image.pixel((miss + QPointF(6, 0)).toPoint())), 200);
    expectColour(image.pixel((body + QPointF(0, -6)).toPoint()), 0xFF73D8C4, 40);

    model.advance(QSizeF(canvas), 0.5); // radius 18.5 at half the alpha
    image = paintTargets(painter);
    EXPECT_EQ(qAlpha(image.pixel((miss + QPointF(6, 0)).toPoint())), 0);
    int strongest = 0;
    for (int x = 14; x < 23; ++x)
        strongest = std::max(strongest, qAlpha(image.pixel((miss + QPointF(x, 0)).toPoint())));
    EXPECT_NEAR(strongest, 128, 20);
    test::saveScreenshot(image, QStringLiteral("forest_targets_rings"));

    model.advance(QSizeF(canvas), 0.51);
    image = paintTargets(painter);
    for (int r = 4; r < 40; ++r)
        EXPECT_EQ(qAlpha(image.pixel((miss + QPointF(r, 0)).toPoint())), 0) << r;
}

// The host repaints and recolours the targets' layer only where the painter says it draws: a pixel drawn outside
// would stay stale on the projector. Checked at two sizes while a boar walks out, a hit one fades, rings of a hit
// and a miss grow and the ferns sway.
TEST(ForestTargetsPainter, drawsOnlyWhereItSaysItDraws)
{
    const ForestAssets assets = test::forestTestAssets();
    for (const QSize size : {canvas, QSize(1920, 1080)}) {
        ForestModel model(assets.mask);
        ForestTargetsPainter painter(model, assets);
        startLiveRun(model);
        walkTo(model, 0.6);
        ASSERT_EQ(model.shoot(scenePoint(model.pose(0, QSizeF(size)), 32, 30), QSizeF(size)), 0);
        ASSERT_EQ(model.shoot(QPointF(5, size.height() - 5), QSizeF(size)), std::nullopt); // a ring in the corner
        for (int frame = 0; frame < 24; ++frame) {
            const QImage image = paintTargets(painter, size);
            const std::optional<QRegion> area = painter.paintedArea(QSizeF(size));
            ASSERT_TRUE(area.has_value());
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "frame " << frame << ", " << size.width() << " wide";
            EXPECT_LT(test::coveredPixels(*area), qint64(size.width()) * size.height() / 2) << "a part of the screen";
            // A trunk is marked by its width row by row, not by its flared foot's all the way up.
            for (const double trunk : forestTrunks)
                EXPECT_FALSE(area->contains(QPointF((trunk + 0.035) * size.width(), 0.15 * size.height()).toPoint()))
                    << trunk;
            model.advance(QSizeF(size), 0.1);
        }
    }
}

TEST(ForestTargetsPainter, theTrunksCarryTheClearingsBarkStrip)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model);
    const QRgb trunk = paintTargets(painter).pixel(QPoint(int(0.34 * canvas.width()), int(0.3 * canvas.height())));
    // The red strip under a veil of 0x350B160E.
    EXPECT_GT(qRed(trunk), 150);
    EXPECT_LT(qGreen(trunk), 60);

    ForestAssets green = assets;
    green.background.fill(QColor(40, 120, 60));
    ForestTargetsPainter plain(model, green);
    const QRgb plainTrunk = paintTargets(plain).pixel(QPoint(int(0.34 * canvas.width()), int(0.3 * canvas.height())));
    EXPECT_GT(qGreen(plainTrunk), qRed(plainTrunk));
}

TEST(ForestTargetsPainter, inTheStaticModeMotesAndFrondsStandStill)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model, false);
    const QImage first = paintTargets(painter);
    model.advance(QSizeF(canvas), 2.7);
    EXPECT_EQ(paintTargets(painter), first);

    startLiveRun(model, true);
    const QImage walking = paintTargets(painter);
    model.advance(QSizeF(canvas), 2.7);
    EXPECT_NE(paintTargets(painter), walking);
}

// The host leaves the layer as it is at rest only while nothing of it moves on the clock itself: walking, the
// motes and ferns; standing still, a hit boar fading and the next one waiting to come out.
TEST(ForestTargetsPainter, followsTheRunTimeOnlyStandingStillOnceNothingFadesOrWaits)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model, true);
    EXPECT_FALSE(painter.followsRunTimeOnly()) << "walking";
    startLiveRun(model, false);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "standing still";
    const QPoint body = scenePoint(model.pose(0, QSizeF(canvas)), 32, 30).toPoint();
    ASSERT_EQ(model.shoot(body, QSizeF(canvas)), 0);
    model.advance(QSizeF(canvas), 0.3);
    EXPECT_FALSE(painter.followsRunTimeOnly()) << "fading";
    model.advance(QSizeF(canvas), 2.0);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "the next boar out";
}

// The painter keeps the trunks and the ferns as pictures from frame to frame; whatever it painted before, a frame
// must be what a painter seeing the scene for the first time paints.
TEST(ForestTargetsPainter, theKeptCoverFollowsTheFrondsSwayAndTheSceneSize)
{
    const ForestAssets assets = test::forestTestAssets();
    ForestModel model(assets.mask);
    ForestTargetsPainter painter(model, assets);
    startLiveRun(model);
    paintTargets(painter);
    const QSize smaller(960, 540);
    // Within one sway tick, the next tick, a few ticks on, then another size and back.
    const struct {
        double step;
        QSize size;
    } frames[] = {{1.0 / 120, canvas}, {1.0 / 30, canvas}, {0.4, canvas}, {0, smaller}, {1.0 / 30, smaller}, {0, canvas}};
    for (const auto &frame : frames) {
        model.advance(QSizeF(frame.size), frame.step);
        ForestTargetsPainter fresh(model, assets);
        EXPECT_EQ(paintTargets(painter, frame.size), paintTargets(fresh, frame.size))
            << "at " << model.clock() << " s, " << frame.size.width() << " wide";
    }
}

TEST(ForestEnvironmentPainter, theClearingCoversTheSceneUnderADarkerTopAndBottom)
{
    ForestEnvironmentPainter painter(test::forestClearing());
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    QPainter onto(&image);
    painter.paint(onto, QSizeF(canvas));
    onto.end();
    // The 2:1 picture fills the height and is cut at both sides; its bark strip moves in accordingly.
    const QRgb top = image.pixel(640, 1);
    const QRgb middle = image.pixel(640, int(0.6 * canvas.height()));
    const QRgb bottom = image.pixel(640, canvas.height() - 1);
    EXPECT_NEAR(qGreen(top), 120 * 0.3 + 23 * 0.7, 4);
    EXPECT_NEAR(qGreen(middle), 120 * (1 - 0.09) + 30 * 0.09, 4);
    EXPECT_LT(qGreen(bottom), qGreen(middle) - 40);
    const double stripLeft = 0.077 * 400 * 3.6 - 80;
    EXPECT_GT(qRed(image.pixel(int(stripLeft) + 5, 200)), qGreen(image.pixel(int(stripLeft) + 5, 200)));
    EXPECT_LT(qRed(image.pixel(int(stripLeft) - 5, 200)), qGreen(image.pixel(int(stripLeft) - 5, 200)));
}

} // namespace
} // namespace velkor
