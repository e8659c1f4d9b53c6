#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_environment_painter.h"
#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_preview_painter.h"
#include "rotor_challenge/rotor_targets_painter.h"
#include "scene_framework/scene_layer_view.h"

#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <optional>

using namespace velkor;

namespace {

const QSizeF viewSize(1280, 720);

QImage render(ScenePainter &painter, QSizeF size = viewSize, QColor background = QColor(40, 60, 90))
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

// A smooth picture: colour changes by at most 1 per pixel both ways, so a sideways shift of a few pixels changes
// little, while a gap or a doubled edge would show.
QImage smoothPicture()
{
    QImage picture(1600, 900, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 1599, y * 255 / 899, 128));
    return picture;
}

void startRun(RotorModel &model, bool motion, double runTime = 0)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
    if (runTime > 0)
        model.advance(viewSize, runTime);
}

int maximumDifference(const QImage &a, const QImage &b, const QRect &area, QPoint *where = nullptr)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > largest) {
                largest = d;
                if (where)
                    *where = QPoint(x, y);
            }
        }
    return largest;
}

} // namespace

TEST(RotorEnvironmentPainter, theStaticBackdropIsTheSameAtEveryClock)
{
    RotorModel model;
    RotorEnvironmentPainter painter(smoothPicture(), &model);
    startRun(model, false, 1.0);
    const QImage first = render(painter);
    model.advance(viewSize, 6.3);
    EXPECT_EQ(render(painter), first);
    RotorEnvironmentPainter other(smoothPicture(), &model);
    EXPECT_EQ(render(other), first) << "and it is the still frame, not a kept picture of an earlier one";
}

// The trees sway only in the picture's top 29 % beside the range, by less than 0.0012 of the width: the warped
// cells join the picture around them without a seam.
TEST(RotorEnvironmentPainter, treesSwayInTheTopCornersWithoutSeams)
{
    RotorModel model;
    RotorEnvironmentPainter turning(smoothPicture(), &model);
    EXPECT_EQ(turning.movingTriangleCount(), 0) << "before the first paint nothing is fitted";
    startRun(model, true, 0.7);
    const QImage a = render(turning);
    EXPECT_EQ(turning.movingTriangleCount(), 2 * 6 * 28);
    model.advance(viewSize, 1.3);
    const QImage b = render(turning);

    // Below the swaying rows only the birds differ, and they fly higher up.
    const int swayBottom = int(std::ceil(6.0 / 18 * viewSize.height()));
    EXPECT_EQ(maximumDifference(a, b, QRect(0, swayBottom, 1280, 720 - swayBottom)), 0);
    // Between the two groups of trees nothing sways (birds aside, which stay within the sky band).
    EXPECT_EQ(maximumDifference(a, b, QRect(int(0.44 * 1280), int(0.2 * 720), int(0.17 * 1280), swayBottom - int(0.2 * 720))), 0);
    // Within the swaying corners a shift of at most 1.6 px of a picture changing by 0.2 per px leaves every pixel
    // within a few levels: a seam would be a jump.
    QPoint where;
    const int inCorners = maximumDifference(a, b, QRect(0, int(0.2 * 720), int(0.42 * 1280), swayBottom - int(0.2 * 720)), &where);
    EXPECT_GT(inCorners, 0) << "the trees move";
    EXPECT_LE(inCorners, 4) << where.x() << "," << where.y();
    test::saveScreenshot(b, QStringLiteral("rotor_environment_smooth"));
}

namespace {

// A picture with sharp detail everywhere: any pixel of the backdrop that moves shows as a change.
QImage detailedPicture()
{
    QImage picture(1600, 900, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, ((x / 3 + y / 5) % 2) ? qRgb(230, 200, 40) : qRgb(20, 60, 160));
    return picture;
}

// How many pixels differ between two frames outside `area`, and whether any differ at all.
struct Changes {
    bool any = false;
    qint64 outside = 0;
};
Changes changesOutside(const QImage &a, const QImage &b, const QRegion &area)
{
    QImage inside(a.size(), QImage::Format_Grayscale8);
    inside.fill(0);
    {
        QPainter p(&inside);
        for (const QRect &rect : area)
            p.fillRect(rect, Qt::white);
    }
    Changes changes;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        const uchar *in = inside.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] == rowB[x])
                continue;
            changes.any = true;
            changes.outside += in[x] == 0;
        }
    }
    return changes;
}

qint64 pixelCount(const QRegion &region)
{
    qint64 count = 0;
    for (const QRect &rect : region)
        count += qint64(rect.width()) * rect.height();
    return count;
}

} // namespace

// The host paints the backdrop again only where its moving parts were and are, and keeps the rest: a pixel that
// changes outside would stay stale on the projector. The host asks where they are before it paints, and keeps where
// they stood as painted for the next frame. Between moving frames, within a sway step and across steps, and between
// the still frame and a moving one (the mode switched), at two sizes.
TEST(RotorEnvironmentPainter, changesOnlyWithinItsMovingArea)
{
    for (const QSizeF size : {viewSize, QSizeF(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        RotorModel model;
        RotorEnvironmentPainter painter(detailedPicture(), &model);
        startRun(model, false);
        QImage before = render(painter, size);
        std::optional<QRegion> areaBefore = painter.movingArea(size);
        ASSERT_TRUE(areaBefore.has_value());
        model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
        model.beginOnSignal();
        int framesWithinAStep = 0;
        for (const double step : {2.1, 0.017, 0.4, 0.001, 9.0}) {
            const int shownStep = RotorEnvironmentPainter::swayStep(model.clock());
            model.advance(size, step);
            const std::optional<QRegion> areaNow = painter.movingArea(size);
            ASSERT_TRUE(areaNow.has_value());
            const QImage after = render(painter, size);
            const Changes changes = changesOutside(before, after, *areaBefore | *areaNow);
            EXPECT_TRUE(changes.any) << "the trees sway and the birds fly";
            EXPECT_EQ(changes.outside, 0) << "at " << model.clock() << " s";
            EXPECT_LT(pixelCount(*areaNow), qint64(0.3 * size.width() * size.height())) << "a part, not all";
            if (RotorEnvironmentPainter::swayStep(model.clock()) == shownStep) {
                ++framesWithinAStep;
                EXPECT_LT(pixelCount(*areaNow), qint64(0.01 * size.width() * size.height()))
                    << "within a sway step only the birds, at " << model.clock() << " s";
            }
            before = after;
            areaBefore = painter.movingArea(size);
            ASSERT_TRUE(areaBefore.has_value());
        }
        EXPECT_GT(framesWithinAStep, 0);
    }
}

// The backdrop in the host's kept layer, painted again only around its moving parts from one frame to the next,
// shows what a whole paint shows.
TEST(RotorEnvironmentPainter, aKeptLayerPaintedAroundTheMovingPartsShowsTheWholeFrame)
{
    RotorModel model;
    auto painter = std::make_shared<RotorEnvironmentPainter>(detailedPicture(), &model);
    SceneLayerView layer(SceneLayerView::Mode::kept);
    layer.resize(viewSize.toSize());
    layer.setPainter(painter);
    startRun(model, true, 1.0);
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    layer.grab();
    QSignalSpy dropped(&layer, &SceneLayerView::keptPictureDropped);
    QSignalSpy changed(&layer, &SceneLayerView::keptPictureChanged);
    for (int frame = 0; frame < 4; ++frame) {
        model.advance(viewSize, 0.7);
        layer.invalidate();
        layer.grab();
    }
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(changed.count(), 4) << "each frame painted again around the trees and birds only";
    // As the layer paints it whole: on black, antialiased.
    const auto wholePaint = [&model] {
        RotorEnvironmentPainter whole(detailedPicture(), &model);
        QImage expected(viewSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        whole.paint(p, viewSize);
        return expected;
    };
    EXPECT_EQ(layer.keptPicture(), wholePaint());
    // Frames a sixtieth of a second apart, every other one within the sway step of the one before: there only the
    // birds are painted again, and the trees stand as that step shows them.
    for (int frame = 0; frame < 4; ++frame) {
        model.advance(viewSize, 1.0 / 60);
        layer.invalidate();
        layer.grab();
        EXPECT_EQ(layer.keptPicture(), wholePaint()) << "at " << model.clock() << " s";
    }
    EXPECT_EQ(dropped.count(), 0);
}

// The trees move in steps of a thirtieth of a second: frames within one step show the crowns alike, the next step
// moves them. Rows of crowns below the birds' flight are compared.
TEST(RotorEnvironmentPainter, treesStandStillWithinASwayStep)
{
    RotorModel model;
    RotorEnvironmentPainter painter(detailedPicture(), &model);
    const QRect crownsBelowTheBirds(0, int(0.2 * viewSize.height()), int(viewSize.width()), int(0.1 * viewSize.height()));
    startRun(model, true, 1.01); // step 30
    const QImage first = render(painter).copy(crownsBelowTheBirds);
    model.advance(viewSize, 0.015); // 1.025: still step 30
    EXPECT_EQ(render(painter).copy(crownsBelowTheBirds), first);
    model.advance(viewSize, 0.02); // 1.045: step 31
    EXPECT_NE(render(painter).copy(crownsBelowTheBirds), first);
}

// The crowns of the next step are drawn ahead while the frames of this one are shown: whatever the steps between
// frames (one, none, many, backwards after a new run) and a new size on the way, every frame shows what a painter
// painting it whole at that clock shows.
TEST(RotorEnvironmentPainter, crownsDrawnAheadShowWhatAWholePaintShows)
{
    RotorModel model;
    RotorEnvironmentPainter running(detailedPicture(), &model);
    startRun(model, true, 0.4);
    struct Frame {
        double advance;
        QSizeF size;
        bool newRun = false;
    };
    const QSizeF small(960, 540);
    const Frame frames[] = {
        {1.0 / 60, viewSize}, {1.0 / 60, viewSize}, {1.0 / 60, viewSize},  {0, viewSize},     {1.0 / 30, viewSize},
        {0.9, viewSize},      {1.0 / 60, viewSize}, {0.2, viewSize, true}, {1.0 / 60, small}, {1.0 / 60, small},
        {1.0 / 60, viewSize}, {1.0 / 60, viewSize},
    };
    for (const Frame &frame : frames) {
        if (frame.newRun)
            startRun(model, true);
        model.advance(frame.size, frame.advance);
        SCOPED_TRACE(model.clock());
        RotorEnvironmentPainter whole(detailedPicture(), &model);
        EXPECT_EQ(render(running, frame.size), render(whole, frame.size));
    }
}

TEST(RotorEnvironmentPainter, swayWeightsFollowThePictureNotTheScene)
{
    const QSize picture(1000, 1000);
    const QRectF whole(0, 0, 1000, 1000);
    EXPECT_EQ(RotorEnvironmentPainter::swayWeight(0, 0, whole, picture), 0) << "the left edge is pinned";
    EXPECT_GT(RotorEnvironmentPainter::swayWeight(0, 4, whole, picture), 0.3);
    EXPECT_EQ(RotorEnvironmentPainter::swayWeight(0, 18, whole, picture), 0) << "the middle of the range";
    EXPECT_EQ(RotorEnvironmentPainter::swayWeight(6, 4, whole, picture), 0) << "below 29 % of the height";
    EXPECT_GT(RotorEnvironmentPainter::swayWeight(2, 32, whole, picture), 0.3);
    // A wide scene crops the picture's top and bottom: row 5 of the mesh then lies higher in the picture.
    const QRectF cropped(0, 250, 1000, 500);
    EXPECT_GT(RotorEnvironmentPainter::swayWeight(0, 4, cropped, picture), 0);
    EXPECT_EQ(RotorEnvironmentPainter::swayWeight(2, 4, cropped, picture), 0);
    for (int row : {0, 3, 5})
        for (int column : {2, 10, 30})
            EXPECT_LE(std::abs(RotorEnvironmentPainter::sway(row, column, 17.3, 1920, 1)), 0.0012 * 1920 + 1e-12);
}

// The outdoor range picture has tree crowns where the backdrop sways them, sky where the birds fly and ground
// under the rotor's feet.
TEST(RotorAssets, thePictureHasTreesInTheSwayingCornersSkyForTheBirdsAndGround)
{
    const QImage picture = RotorAssets::decodeBackdrop();
    ASSERT_FALSE(picture.isNull());
    const auto greenShare = [&picture](double x0, double x1, double y0, double y1) {
        int green = 0;
        int all = 0;
        for (double y = y0; y < y1; y += 0.01)
            for (double x = x0; x < x1; x += 0.01) {
                const QColor c = picture.pixelColor(int(x * picture.width()), int(y * picture.height()));
                green += c.green() > c.blue() && c.green() > c.red();
                ++all;
            }
        return double(green) / all;
    };
    EXPECT_GT(greenShare(0.05, 0.4, 0.15, 0.29), 0.3) << "crowns at the upper left";
    EXPECT_GT(greenShare(0.65, 0.98, 0.1, 0.29), 0.3) << "crowns at the upper right";
    int sky = 0;
    for (double x = 0.3; x < 0.65; x += 0.01) {
        const QColor c = picture.pixelColor(int(x * picture.width()), int(0.12 * picture.height()));
        sky += c.blue() > c.red() + 20;
    }
    EXPECT_GT(sky, 25) << "sky across the middle at 0.12 of the height";
    const QColor ground = picture.pixelColor(picture.width() / 2, int(0.8 * picture.height()));
    EXPECT_LT(ground.blue(), ground.red()) << "ground, not sky, under the feet";
}

// The host leaves a layer as it is at rest only while the clock itself moves nothing of it: the backdrop's trees
// and birds in the turning mode, a plate shot off while it falls.
TEST(RotorPainters, followTheRunTimeOnlyWhileNothingMovesOnTheClock)
{
    RotorModel model;
    RotorEnvironmentPainter backdrop(smoothPicture(), &model);
    RotorTargetsPainter targets(model);
    startRun(model, true, 0.5);
    EXPECT_FALSE(backdrop.followsRunTimeOnly()) << "swaying trees";
    EXPECT_TRUE(targets.followsRunTimeOnly()) << "the rotor turns with the run time";

    startRun(model, false, 0.5);
    EXPECT_TRUE(backdrop.followsRunTimeOnly()) << "the static frame";
    ASSERT_EQ(model.shoot(model.center(1, viewSize), viewSize), 1);
    model.advance(viewSize, 0.3);
    EXPECT_FALSE(targets.followsRunTimeOnly()) << "falling";
    model.advance(viewSize, 1.0);
    EXPECT_TRUE(targets.followsRunTimeOnly()) << "gone";
}

// Shot off in the static mode a plate falls straight down, fades and is gone after 1.2 s.
TEST(RotorTargetsPainter, aFallenPlateDropsAndIsGoneAfterItsFall)
{
    RotorModel model;
    RotorTargetsPainter painter(model);
    startRun(model, false, 0.5);
    const QImage standing = render(painter);
    const QPointF c = model.center(1, viewSize);
    ASSERT_EQ(model.shoot(c, viewSize), 1);
    model.advance(viewSize, 0.3);
    const QImage falling = render(painter);
    model.advance(viewSize, 0.91); // 1.21 s after the hit
    const QImage afterFall = render(painter);
    model.advance(viewSize, 2.0);
    EXPECT_EQ(render(painter), afterFall) << "nothing of the plate is left to change";

    // Where the plate hung, the picture now differs from when it stood.
    EXPECT_GT(maximumDifference(standing, afterFall, QRect(c.toPoint() - QPoint(8, 8), QSize(16, 16))), 40);
    // 0.3 s into its fall it is straight below where it hung (0.65 H t² lower), and not beside it.
    const QPoint below(int(c.x()), int(c.y() + 0.65 * 720 * 0.09));
    EXPECT_GT(maximumDifference(falling, afterFall, QRect(below - QPoint(4, 4), QSize(8, 8))), 40);
    const QPoint beside(int(c.x() + 2.5 * model.radius(viewSize)), below.y());
    EXPECT_EQ(maximumDifference(falling, afterFall, QRect(beside - QPoint(4, 4), QSize(8, 8))), 0);
    test::saveScreenshot(falling, QStringLiteral("rotor_targets_falling"));
}

TEST(RotorTargetsPainter, markersAreTealForHitsAndAmberForMisses)
{
    RotorModel model;
    RotorTargetsPainter painter(model);
    startRun(model, false, 0.5);
    const QPointF miss(150, 150);
    model.shoot(miss, viewSize);
    model.advance(viewSize, 0.2);
    const QImage image = render(painter);
    const QColor ring = image.pixelColor(QPoint(int(miss.x() + 5 + 22 * 0.2), int(miss.y())));
    EXPECT_GT(ring.red(), ring.blue() + 60) << "amber";
}

// The host repaints (and recolours) only where the targets painter says it draws: a pixel drawn outside would be
// left stale on the projector. Checked on a turning rotor with plates falling and fresh rings, at two sizes.
TEST(RotorTargetsPainter, drawsOnlyWhereItSaysItDraws)
{
    for (const QSizeF size : {viewSize, QSizeF(1920, 1080)}) {
        RotorModel model;
        RotorTargetsPainter painter(model);
        startRun(model, true);
        model.advance(size, 1.0);
        // The rotor turns within a disc: the upper corners of the square round it are left out.
        const std::optional<QRegion> turning = painter.paintedArea(size);
        ASSERT_TRUE(turning.has_value());
        const double corner = 0.85 * (model.arm(size) + model.radius(size));
        for (const QPointF side : {QPointF(-corner, -corner), QPointF(corner, -corner)})
            EXPECT_FALSE(turning->contains((model.hub(size) + side).toPoint())) << side.x();
        model.shoot(model.center(1, size), size);
        model.shoot(model.center(4, size), size);
        model.shoot(QPointF(30, 30), size);
        for (const double step : {0.0, 0.3, 0.4, 0.5}) {
            model.advance(size, step);
            const QImage image = render(painter, size, Qt::transparent);
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            EXPECT_LT(test::coveredPixels(*area), qint64(0.75 * size.width() * size.height()))
                << "a part of the screen, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0)
                << "at " << model.clock() << " s, " << size.width() << " wide";
        }
    }
}

// The raster engine shares a fill of many rows with the pool when the window thread draws it, and the turned arm
// shadows then come out a level apart here and there from the same fills done whole on one thread. The rotor is
// painted alike wherever it is painted from: frame by frame over a turning run with plates falling, from the window
// thread and from inside a pool job.
TEST(RotorTargetsPainter, paintsTheSamePixelsFromTheWindowThreadAsFromAPoolThread)
{
    const QSizeF size(1920, 1080);
    RotorModel model;
    RotorTargetsPainter painter(model);
    startRun(model, true, 0.5);
    for (int frame = 0; frame < 24; ++frame) {
        model.advance(size, 1.0 / 60);
        if (frame % 8 == 3)
            model.shoot(model.center(frame % RotorModel::plateCount, size), size);
        const QImage fromWindowThread = render(painter, size, Qt::transparent);
        QImage fromPool;
        std::latch done(1);
        QThreadPool::globalInstance()->start([&] {
            fromPool = render(painter, size, Qt::transparent);
            done.count_down();
        });
        done.wait();
        ASSERT_EQ(fromWindowThread, fromPool) << "frame " << frame;
    }
}

// The card always shows the frame unturned with all six plates, however often it is painted.
TEST(RotorPreviewPainter, showsTheFrameAsItStandsBeforeARun)
{
    RotorPreviewPainter preview;
    const QImage card = render(preview, QSizeF(420, 240));
    RotorModel fresh;
    RotorTargetsPainter targets(fresh);
    EXPECT_EQ(card, render(targets, QSizeF(420, 240)));
    EXPECT_EQ(render(preview, QSizeF(420, 240)), card);
}
