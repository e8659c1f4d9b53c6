#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"
#include "forest_patrol/patrol_world_painter.h"
#include "scene_kit/covering_rect.h"

#include "forest_patrol/patrol_test_pictures.h"
#include "support/differing_pixels.h"
#include "support/opaque_area_checks.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkor {
namespace {

using test::differingPixels;

const QSizeF paintedSize(960, 540);

QImage blankCanvas(QColor colour = Qt::transparent)
{
    QImage canvas(paintedSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(colour);
    return canvas;
}

// A patrol run of the bundled pictures, started and walked for `seconds`.
std::unique_ptr<PatrolModel> modelWalkedFor(std::shared_ptr<const PatrolModelPictures> pictures, double seconds,
                                            PatrolSettings runSettings = {})
{
    auto model = std::make_unique<PatrolModel>(std::move(pictures), runSettings, std::mt19937(11));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    for (double t = 0; t < seconds; t += 1.0 / 30)
        model->advance(paintedSize, 1.0 / 30);
    return model;
}

TEST(PatrolEnvironmentPainter, pathPatchesLieEveryFourMetresAhead)
{
    PatrolModel model(test::testPatrolPictures(), PatrolSettings{}, std::mt19937(3));
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    PatrolEnvironmentPainter painter(&model);
    std::vector<double> depths;
    for (const auto &patch : painter.patches(paintedSize))
        depths.push_back(patch.depth);
    EXPECT_EQ(depths, (std::vector<double>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));
    const auto first = painter.patches(paintedSize).front();
    const double s = model.focal(paintedSize) / 4;
    EXPECT_DOUBLE_EQ(first.width, 0.65 * s);
    EXPECT_DOUBLE_EQ(first.height, 0.12 * s);
    EXPECT_DOUBLE_EQ(first.blur, 0.08 * s);

    // After 2.5 m the patch at 4 m lies 1.5 m ahead: too near, skipped; the next ten start at 8 m.
    auto walked = modelWalkedFor(test::testPatrolPictures(), 2.5 / 1.2 + model.leadIn());
    PatrolEnvironmentPainter later(walked.get());
    const auto patches = later.patches(paintedSize);
    ASSERT_FALSE(patches.empty());
    EXPECT_GE(patches.front().depth, 2);
    EXPECT_LE(patches.size(), 10u);
}

// The environment moves with the run: the ground scrolls towards the viewer, so the host must paint it on every
// change of the model, and the backdrop holds still above the horizon while the bob is off.
TEST(PatrolEnvironmentPainter, theGroundScrollsWhileTheRunGoes)
{
    PatrolSettings still;
    still.sway = false;
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 0.5, still);
    PatrolEnvironmentPainter painter(model.get());
    EXPECT_TRUE(painter.followsModel());
    const auto paintNow = [&] {
        QImage canvas = blankCanvas(Qt::black);
        QPainter p(&canvas);
        painter.paint(p, paintedSize);
        return canvas;
    };
    const QImage before = paintNow();
    for (int i = 0; i < 30; ++i)
        model->advance(paintedSize, 1.0 / 30);
    const QImage after = paintNow();
    const QRect ground(0, int(0.7 * paintedSize.height()), int(paintedSize.width()), int(0.25 * paintedSize.height()));
    EXPECT_GT(differingPixels(before, after, ground), ground.width() * ground.height() / 3);
    const QRect sky(0, 0, int(paintedSize.width()), int(0.3 * paintedSize.height()));
    EXPECT_EQ(differingPixels(before, after, sky), 0);
    test::saveScreenshot(after, QStringLiteral("patrol_environment"));
}

// The haze colour is filled only where the backdrop and the floor leave the scene bare, so nothing of what lay
// under the layer may show through anywhere: painted over two colours, the layer gives the same pixels.
TEST(PatrolEnvironmentPainter, coversEverythingUnderIt)
{
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 1.5);
    PatrolEnvironmentPainter walking(model.get());
    PatrolEnvironmentPainter empty;
    const struct {
        const char *name;
        PatrolEnvironmentPainter *painter;
        QSizeF size;
        double ratio;
    } cases[] = {
        {"walking", &walking, paintedSize, 1},
        {"walking at full size", &walking, QSizeF(1920, 1080), 1},
        {"walking on a device of two pixels a pixel", &walking, paintedSize, 2},
        {"walking on an odd screen", &walking, QSizeF(1281, 721), 1},
        {"walking at a quarter more pixels", &walking, QSizeF(1366, 768), 1.25},
        {"walking on an odd screen at half more pixels", &walking, QSizeF(1001, 563), 1.5},
        {"without a model", &empty, paintedSize, 1},
    };
    // With its pictures the layer covers every screen, and the host leaves out clearing its kept picture under it.
    // Without them the haze alone leaves the last column and row of a fractional screen to the host.
    EXPECT_TRUE(walking.coversItsArea());
    EXPECT_FALSE(empty.coversItsArea());
    for (const auto &c : cases) {
        const auto paintOver = [&](QColor under) {
            QImage canvas((c.size * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(c.ratio);
            canvas.fill(under);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            c.painter->paint(p, c.size);
            return canvas;
        };
        EXPECT_EQ(paintOver(Qt::magenta), paintOver(Qt::green)) << c.name;
    }
}

PatrolPose coverPose(QRectF rect, int sprite, bool flip = false)
{
    PatrolPose pose;
    pose.rect = rect;
    pose.depth = 10;
    pose.sprite = sprite;
    pose.flip = flip;
    return pose;
}

class PosePainting : public ::testing::Test {
protected:
    PosePainting()
        : model(test::testPatrolPictures(), PatrolSettings{}, std::mt19937(1))
        , painter(model)
    {
        model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    }

    QImage draw(const PatrolPose &pose)
    {
        QImage canvas = blankCanvas();
        QPainter p(&canvas);
        painter.drawPose(p, paintedSize, pose);
        painter.drawQueued(p);
        return canvas;
    }

    PatrolModel model;
    PatrolWorldPainter painter;
};

TEST_F(PosePainting, aPoseOffTheSceneOrFadedDrawsNothing)
{
    const QImage empty = blankCanvas();
    const struct {
        const char *name;
        PatrolPose pose;
    } cases[] = {
        {"left of the scene", coverPose(QRectF(-50, 100, 40, 200), 0)},
        {"touching the right edge", coverPose(QRectF(960, 100, 40, 200), 2)},
        {"below the scene", coverPose(QRectF(300, 540, 40, 200), 1)},
        {"faded out", [] {
             PatrolPose pose = coverPose(QRectF(300, 100, 40, 200), 0);
             pose.opacity = 0;
             return pose;
         }()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(draw(c.pose), empty) << c.name;
    // Widened by its sway, a leaning shrub just off the edge still shows.
    PatrolPose leaning = coverPose(QRectF(-45, 100, 40, 200), 2);
    leaning.sway = 0.05;
    EXPECT_FALSE(PatrolWorldPainter::offScene(leaning, paintedSize));
}

// The test covers are opaque in their left half above their lowest 5 %. A tree shows the upper 94.5 % of its
// bounds stretched over the pose, fading out over its lowest 1.8 %; a shrub is shown whole; a flipped cover is
// mirrored about its own centre line.
TEST_F(PosePainting, treesAreTrimmedAndFadedShrubsShownWholeFlipsMirrorInPlace)
{
    const QRectF rect(400, 40, 100, 400);
    const auto alphaAt = [&](const QImage &canvas, double u, double v) {
        return qAlpha(canvas.pixel(QPointF(rect.left() + u * rect.width(), rect.top() + v * rect.height()).toPoint()));
    };
    const QImage pine = draw(coverPose(rect, 0));
    const QImage shrub = draw(coverPose(rect, 2));
    // The picture's transparent foot (its lowest 5 %) is mostly cut off on the tree: at 97 % of the pose the tree
    // still shows its trunk (row 0.945 × 0.97 of the picture lies above the foot); the shrub shows the gap.
    EXPECT_EQ(alphaAt(pine, 0.25, 0.5), 255);
    EXPECT_GT(alphaAt(pine, 0.25, 0.97), 200);
    EXPECT_EQ(alphaAt(shrub, 0.25, 0.97), 0);
    EXPECT_LT(alphaAt(pine, 0.25, 0.997), 100) << "the lowest 1.8 % fades";
    EXPECT_EQ(alphaAt(shrub, 0.25, 0.9), 255);
    EXPECT_EQ(alphaAt(pine, 0.75, 0.5), 0);

    const QImage flipped = draw(coverPose(rect, 2, true));
    EXPECT_EQ(alphaAt(flipped, 0.75, 0.5), 255);
    EXPECT_EQ(alphaAt(flipped, 0.25, 0.5), 0);
    EXPECT_EQ(qAlpha(flipped.pixel(300, 200)), 0) << "mirrored about the pose, not the scene";
}

class CorePainter : public PatrolWorldPainter {
public:
    using PatrolWorldPainter::PatrolWorldPainter;
    using PatrolWorldPainter::opaqueCore;
};

// A nearer cover hides what lies wholly inside its opaque core, so each core pixel must come out as the cover's own
// pixel whatever lay under it: drawn over black and over white, the same opaque pixel. The bundled pine, birch and
// shrub, trimmed and faded or whole, leaning either way, mirrored, far in the haze, drawn from their full pictures
// and from smaller ones, at pixel ratios 1, 1.25 and 2.
TEST(PatrolWorldPainter, aCoversOpaqueCoreShowsNothingOfWhatLiesUnder)
{
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 0);
    CorePainter painter(*model);
    struct Case {
        const char *name;
        int sprite;
        QRectF rect;
        double sway;
        bool flip;
        double depth;
    };
    const Case cases[] = {
        {"near pine", 0, QRectF(300.3, -400.6, 420.5, 1180.2), 0, false, 4},
        {"pine leaning left, mirrored", 0, QRectF(120.7, 60.2, 130.4, 380.9), -0.02, true, 20},
        {"far birch in the haze", 1, QRectF(610.25, 150.5, 41.3, 140.7), 0.004, false, 70},
        {"birch larger than its picture", 1, QRectF(500.5, -900.5, 520.3, 1790.8), 0.01, false, 3},
        {"shrub leaning right", 2, QRectF(40.4, 300.6, 300.2, 210.3), 0.03, false, 12},
        {"small far shrub", 2, QRectF(700.6, 270.4, 60.7, 42.1), -0.01, true, 60},
    };
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            PatrolPose pose = coverPose(c.rect, c.sprite, c.flip);
            pose.sway = c.sway;
            pose.depth = c.depth;
            QRect core;
            const auto drawOver = [&](QColor under) {
                QImage canvas((paintedSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(ratio);
                canvas.fill(under);
                QPainter p(&canvas);
                p.setClipRect(QRectF(QPointF(0, 0), paintedSize));
                core = painter.opaqueCore(p, pose);
                painter.drawPose(p, paintedSize, pose);
                painter.drawQueued(p);
                return canvas;
            };
            const QImage overBlack = drawOver(Qt::black);
            const QImage overWhite = drawOver(Qt::white);
            const QRect shown = core & overBlack.rect();
            ASSERT_FALSE(shown.isEmpty());
            int differing = 0, seeThrough = 0;
            for (int y = shown.top(); y <= shown.bottom(); ++y)
                for (int x = shown.left(); x <= shown.right(); ++x) {
                    differing += overBlack.pixel(x, y) != overWhite.pixel(x, y);
                    seeThrough += qAlpha(overBlack.pixel(x, y)) != 255;
                }
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(seeThrough, 0);
        }
    }
    // A walker has no core: its frames cross-fade.
    PatrolPose walker = coverPose(QRectF(300, 100, 100, 300), 3);
    QImage canvas = blankCanvas();
    QPainter p(&canvas);
    EXPECT_TRUE(painter.opaqueCore(p, walker).isEmpty());
}

TEST(PatrolWorldPainter, shotRingsGrowAndFadeForFourTenthsOfASecond)
{
    const auto young = PatrolWorldPainter::ring(0.2);
    ASSERT_TRUE(young);
    EXPECT_NEAR(young->radius, 7.4, 1e-12);
    EXPECT_NEAR(young->opacity, 0.5, 1e-12);
    EXPECT_NEAR(PatrolWorldPainter::ring(0)->radius, 3, 1e-12);
    EXPECT_NEAR(PatrolWorldPainter::ring(0.4)->radius, 11.8, 1e-12);
    EXPECT_FALSE(PatrolWorldPainter::ring(0.41));
}

// Rings drawn on the scene clock: amber where a shot hit nothing, green on an opponent, gone after 0.4 s.
TEST(PatrolWorldPainter, shotRingsShowTheResultAndFadeOnTheSceneClock)
{
    auto model = modelWalkedFor(test::testPatrolPictures(false), 0);
    for (int i = 0; i < 600 && model->activeEnemies().empty(); ++i)
        model->advance(paintedSize, 1.0 / 30);
    ASSERT_FALSE(model->activeEnemies().empty());
    // Out from its cover and fully shown.
    model->advance(paintedSize, 1.5);
    const QPointF opponent = model->center(model->activeEnemies().front(), paintedSize);
    const QPointF sky(40, 20);
    ASSERT_TRUE(model->shoot(opponent, paintedSize));
    ASSERT_FALSE(model->shoot(sky, paintedSize));
    PatrolWorldPainter painter(*model);
    const auto paintNow = [&] {
        QImage canvas = blankCanvas(Qt::black);
        QPainter p(&canvas);
        painter.paint(p, paintedSize);
        return canvas;
    };
    // The brightest pixel on the circle's lower quarter: where the stroke covers a pixel whole.
    const auto ringPixel = [](const QImage &canvas, QPointF centre, double radius) {
        QColor brightest(Qt::black);
        for (int y = int(centre.y() + radius / 2); y <= int(centre.y() + radius + 2); ++y)
            for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x) {
                const double off = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) - radius;
                const QColor c = canvas.pixelColor(x, y);
                if (std::abs(off) < 0.75 && c.red() + c.green() + c.blue() > brightest.red() + brightest.green() + brightest.blue())
                    brightest = c;
            }
        return brightest;
    };
    const QImage fresh = paintNow();
    const QColor amber = ringPixel(fresh, sky, 3);
    EXPECT_GT(amber.red(), 150);
    EXPECT_GT(amber.red(), amber.blue() + 60) << "a miss leaves an amber ring";
    const QColor green = ringPixel(fresh, opponent, 3);
    // Over the red opponent: only the pale green ring brings this much green and blue (amber's blue is 0x86).
    EXPECT_GT(green.green(), 120) << "a hit leaves a green ring";
    EXPECT_GT(green.blue(), 0xA0) << "a hit leaves a green ring";
    EXPECT_LT(amber.blue(), 0x90);

    for (int i = 0; i < 6; ++i)
        model->advance(paintedSize, 1.0 / 30);
    const QImage older = paintNow();
    test::saveScreenshot(older, QStringLiteral("patrol_shot_rings"));
    // 0.2 s old: 7.4 px out, at half strength; the old radius is dark again.
    const QColor half = ringPixel(older, sky, 7.4);
    EXPECT_NEAR(half.red(), 0xEB / 2, 0xEB / 6);
    EXPECT_LT(ringPixel(older, sky, 3).red(), 20);

    for (int i = 0; i < 7; ++i)
        model->advance(paintedSize, 1.0 / 30);
    const QImage gone = paintNow();
    const QRect around = QRectF(sky - QPointF(16, 16), QSizeF(32, 32)).toRect();
    EXPECT_EQ(differingPixels(gone, blankCanvas(Qt::black), around), 0);
}

// Everything the painter draws opaque takes the shot and nothing else does: a sweep over a running scene with
// opponents, trees in front of them and swaying plants compares the drawn alpha with the model's hit test.
TEST(PatrolWorldPainter, whatIsDrawnOpaqueIsWhatTheHitTestFinds)
{
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 0, PatrolSettings{});
    // Walk on until an opponent stands out in front of the camera.
    for (int i = 0; i < 600 && (model->activeEnemies().empty()
                                || model->encounters().back().born + 2.5 > model->elapsed()); ++i)
        model->advance(paintedSize, 1.0 / 30);
    ASSERT_FALSE(model->activeEnemies().empty());
    PatrolWorldPainter painter(*model);
    QImage canvas = blankCanvas();
    {
        QPainter p(&canvas);
        painter.paint(p, paintedSize);
    }
    test::saveScreenshot(canvas, QStringLiteral("patrol_world_layer"));
    const auto poses = model->poses(paintedSize);
    int agreed = 0, compared = 0;
    for (int y = 0; y < canvas.height(); y += 3)
        for (int x = 0; x < canvas.width(); x += 3) {
            const QPointF point(x + 0.5, y + 0.5);
            bool hit = false;
            for (auto pose = poses.rbegin(); pose != poses.rend() && !hit; ++pose)
                hit = model->contains(*pose, point);
            const int drawn = qAlpha(canvas.pixel(x, y));
            // Edges are filtered by the painter: compare where the drawing is clearly in or out.
            if (drawn > 40 && drawn < 215)
                continue;
            ++compared;
            agreed += hit == (drawn >= 215);
        }
    EXPECT_GT(compared, 20000);
    EXPECT_GE(agreed, compared - compared / 200) << "drawn and hit disagree";
}

class AreaPainter : public PatrolWorldPainter {
public:
    using PatrolWorldPainter::PatrolWorldPainter;
    using PatrolWorldPainter::addPoseAreas;
    using PatrolWorldPainter::poseArea;
};

// A tall cover is marked band by band of its rows, each as wide as its picture reaches there, and a pose is drawn
// from a smaller copy of its picture the fewer device pixels it has: every pixel it draws must lie inside its
// marks, from whichever copy, at pixel ratios 1, 1.25 and 2, asked before any paint and after one. The trunks
// below the crowns leave open ground beside them unmarked; a small far pose is marked whole.
TEST(PatrolWorldPainter, aTallCoverIsMarkedBandByBandAroundAllItDraws)
{
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 0);
    struct Case {
        const char *name;
        int sprite;
        QRectF rect;
        double sway;
        bool flip;
        double leastShare; // of the pose's bounding rectangle that its marks take
        double mostShare;
    };
    const Case cases[] = {
        {"near pine", 0, QRectF(300.3, -400.6, 420.5, 1180.2), 0, false, 0.3, 0.8},
        {"pine leaning left, mirrored", 0, QRectF(120.7, 60.2, 150.4, 420.9), -0.02, true, 0.3, 0.8},
        {"birch larger than its picture", 1, QRectF(500.5, -900.5, 520.3, 1790.8), 0.01, false, 0.3, 0.8},
        {"birch just tall enough", 1, QRectF(610.25, 150.5, 90.3, 257.7), 0.004, true, 0.3, 0.8},
        {"shrub leaning right", 2, QRectF(40.4, 240.6, 400.2, 290.3), 0.03, false, 0.6, 0.95},
        {"far birch", 1, QRectF(700.6, 200.4, 30.7, 100.1), -0.01, false, 0.9, 1},
    };
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            PatrolPose pose = coverPose(c.rect, c.sprite, c.flip);
            pose.sway = c.sway;
            AreaPainter fresh(*model);
            std::vector<QRect> before;
            fresh.addPoseAreas(before, paintedSize, pose);
            AreaPainter painter(*model);
            QImage canvas((paintedSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(ratio);
            canvas.fill(Qt::transparent);
            {
                QPainter p(&canvas);
                p.setClipRect(QRectF(QPointF(0, 0), paintedSize));
                painter.drawPose(p, paintedSize, pose);
                painter.drawQueued(p);
            }
            std::vector<QRect> after;
            painter.addPoseAreas(after, paintedSize, pose);
            EXPECT_EQ(before, after);
            QRegion marked, onDevice;
            for (const QRect &rect : after) {
                marked |= rect;
                onDevice |= QRectF(QRectF(rect).topLeft() * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
            }
            EXPECT_EQ(test::pixelsDrawnOutside(canvas, onDevice), 0);
            const QRegion bounding(covering(painter.poseArea(paintedSize, pose)));
            EXPECT_TRUE(marked.subtracted(bounding).isEmpty());
            const double share = double(test::coveredPixels(marked)) / double(test::coveredPixels(bounding));
            EXPECT_GE(share, c.leastShare);
            EXPECT_LE(share, c.mostShare);
        }
    }
}

// The world's area is the union of its poses' marks, each widened to a grid of 16 columns and 32 rows, whichever
// way the region of a forest of them is put together: no pixel more or less, frame after frame of a walk, asked
// again for the same moment or first asked by a painter of its own.
TEST(PatrolWorldPainter, itsAreaIsThePosesMarksOnTheGrid)
{
    const auto onGrid = [](const QRect &rect) {
        const auto below = [](int at, int step) { return int(std::floor(double(at) / step)) * step; };
        return QRect(QPoint(below(rect.left(), 16), below(rect.top(), 32)),
                     QPoint(below(rect.right(), 16) + 15, below(rect.bottom(), 32) + 31));
    };
    for (const QSizeF size : {paintedSize, QSizeF(1920, 1080), QSizeF(1001, 563)}) {
        auto model = modelWalkedFor(test::bundledPatrolAssets(), 0);
        AreaPainter painter(*model);
        for (int step = 0; step < 12 && !model->outcome(); ++step) {
            SCOPED_TRACE(std::to_string(size.width()) + " wide, step " + std::to_string(step));
            QRegion marks;
            for (const PatrolPose &pose : model->poses(size)) {
                std::vector<QRect> rects;
                painter.addPoseAreas(rects, size, pose);
                for (const QRect &rect : rects)
                    marks |= onGrid(rect);
            }
            marks &= QRectF(QPointF(0, 0), size).toAlignedRect();
            const QRegion area = painter.paintedArea(size).value();
            EXPECT_TRUE((area ^ marks).isEmpty());
            EXPECT_EQ(painter.paintedArea(size), area);
            EXPECT_EQ(AreaPainter(*model).paintedArea(size), area);
            for (int frame = 0; frame < 20; ++frame)
                model->advance(paintedSize, 1.0 / 30);
        }
    }
}

// The host repaints and recolours the world's layer only where the painter says it draws: a pixel drawn outside
// would stay stale on the projector. Checked at two sizes through a run of the bundled pictures, with leaning and
// mirrored covers, walking opponents and the rings of a hit and a miss; under the red veil it is everywhere.
TEST(PatrolWorldPainter, drawsOnlyWhereItSaysItDraws)
{
    auto model = modelWalkedFor(test::bundledPatrolAssets(), 0);
    PatrolWorldPainter painter(*model);
    std::vector<double> shares;
    int withOpponents = 0;
    for (int step = 0; step < 30 && !model->outcome(); ++step) {
        if (step == 12) {
            model->shoot(QPointF(8, paintedSize.height() - 8), paintedSize);
            if (!model->activeEnemies().empty())
                model->shoot(model->center(model->activeEnemies().front(), paintedSize), paintedSize);
        }
        for (const QSizeF size : {paintedSize, QSizeF(1920, 1080)}) {
            QImage canvas(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            {
                QPainter p(&canvas);
                painter.paint(p, size);
            }
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            EXPECT_EQ(test::pixelsDrawnOutside(canvas, *area), 0)
                << model->elapsed() << " s, " << size.width() << " wide";
            // The painter keeps the region it gave last; a painter asked for the first time agrees with it.
            EXPECT_EQ(area, PatrolWorldPainter(*model).paintedArea(size));
            shares.push_back(double(test::coveredPixels(*area)) / (size.width() * size.height()));
        }
        withOpponents += !model->activeEnemies().empty();
        for (int frame = 0; frame < 12; ++frame)
            model->advance(paintedSize, 1.0 / 30);
    }
    EXPECT_GT(withOpponents, 0);
    ASSERT_GT(shares.size(), 20u);
    std::ranges::sort(shares);
    EXPECT_LT(shares[shares.size() / 2], 0.9) << "the open ground is left alone";

    auto reached = modelWalkedFor(test::testPatrolPictures(false), 30);
    ASSERT_EQ(reached->outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    EXPECT_EQ(PatrolWorldPainter(*reached).paintedArea(paintedSize), std::nullopt);
}

// Nothing of the ground shows through the world's opaque area: through a run, at two pixel ratios, with rings laid
// over it and under the red veil, each of its pixels comes out of the paint opaque and the same whatever lay under
// the world. The near covers give much of it.
TEST(PatrolWorldPainter, theOpaqueAreaShowsNothingOfWhatLiesUnder)
{
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        auto model = modelWalkedFor(test::bundledPatrolAssets(), 0);
        PatrolWorldPainter painter(*model);
        const auto paintAtRatio = [&](QPainter &canvas) { painter.paint(canvas, paintedSize); };
        EXPECT_FALSE(painter.opaqueArea(paintedSize)) << "the pictures' cores are known once painted";
        test::pixelsSeenThroughOpaqueArea(paintedSize, ratio, QRegion(), paintAtRatio);
        std::vector<double> shares;
        for (int step = 0; step < 16 && !model->outcome(); ++step) {
            if (step == 6)
                model->shoot(QPointF(480, 300), paintedSize);
            const std::optional<QRegion> opaque = painter.opaqueArea(paintedSize);
            ASSERT_TRUE(opaque);
            EXPECT_TRUE(opaque->subtracted(painter.paintedArea(paintedSize).value()).isEmpty());
            ASSERT_EQ(test::pixelsSeenThroughOpaqueArea(paintedSize, ratio, *opaque, paintAtRatio), 0)
                << model->elapsed() << " s";
            shares.push_back(double(test::coveredPixels(*opaque)) / (paintedSize.width() * paintedSize.height()));
            for (int frame = 0; frame < 15; ++frame)
                model->advance(paintedSize, 1.0 / 30);
        }
        ASSERT_GT(shares.size(), 10u);
        std::ranges::sort(shares);
        EXPECT_GT(shares[shares.size() / 2], 0.05);
    }

    auto reached = modelWalkedFor(test::testPatrolPictures(false), 30);
    ASSERT_EQ(reached->outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    PatrolWorldPainter underVeil(*reached);
    const auto paintUnderVeil = [&](QPainter &canvas) { underVeil.paint(canvas, paintedSize); };
    test::pixelsSeenThroughOpaqueArea(paintedSize, 1, QRegion(), paintUnderVeil);
    const std::optional<QRegion> opaque = underVeil.opaqueArea(paintedSize);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(test::pixelsSeenThroughOpaqueArea(paintedSize, 1, *opaque, paintUnderVeil), 0);
}

TEST(PatrolWorldPainter, theVeilShowsOnlyAfterAnOpponentArrives)
{
    PatrolSettings settings;
    settings.minutes = 0.1;
    auto timedOut = modelWalkedFor(test::testPatrolPictures(false), 12, settings);
    ASSERT_EQ(timedOut->outcome(), std::optional<QString>(QStringLiteral("time_limit")));
    auto reached = modelWalkedFor(test::testPatrolPictures(false), 30);
    ASSERT_EQ(reached->outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    const auto corner = [](PatrolModel &model) {
        QImage canvas = blankCanvas();
        QPainter p(&canvas);
        PatrolWorldPainter(model).paint(p, paintedSize);
        p.end();
        return canvas.pixelColor(2, 2);
    };
    EXPECT_EQ(corner(*timedOut).alpha(), 0);
    const QColor veil = corner(*reached);
    EXPECT_EQ(veil.alpha(), 0x40);
    EXPECT_NEAR(veil.red(), 0x78, 4);
    EXPECT_NEAR(veil.green(), 0x23, 4);
    // It stands until the next run.
    reached->advance(paintedSize, 1);
    EXPECT_EQ(corner(*reached).alpha(), 0x40);
    reached->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    EXPECT_EQ(corner(*reached).alpha(), 0);
}

// The whole scene as the host stacks it, with the bundled pictures: before START, mid-run with opponents among the
// covers, and after an opponent arrived under the veil. Saved to be looked at.
TEST(PatrolPainters, theBundledSceneBeforeDuringAndAfterARun)
{
    const auto scene = [](PatrolModel &model) {
        QImage canvas = blankCanvas(Qt::black);
        QPainter p(&canvas);
        PatrolEnvironmentPainter(&model).paint(p, paintedSize);
        PatrolWorldPainter(model).paint(p, paintedSize);
        return canvas;
    };
    PatrolModel waiting(test::bundledPatrolAssets(), PatrolSettings{}, std::mt19937(11));
    waiting.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    const QImage start = scene(waiting);
    test::saveScreenshot(start, QStringLiteral("patrol_scene_start"));

    auto running = modelWalkedFor(test::bundledPatrolAssets(), 0);
    for (int i = 0; i < 900 && running->activeEnemies().size() < 2; ++i)
        running->advance(paintedSize, 1.0 / 30);
    ASSERT_FALSE(running->activeEnemies().empty());
    for (int i = 0; i < 45; ++i)
        running->advance(paintedSize, 1.0 / 30);
    running->shoot(running->center(running->activeEnemies().front(), paintedSize), paintedSize);
    const QImage mid = scene(*running);
    test::saveScreenshot(mid, QStringLiteral("patrol_scene_mid_run"));
    EXPECT_NE(mid, start);

    while (!running->outcome())
        running->advance(paintedSize, 1.0 / 30);
    const QImage end = scene(*running);
    test::saveScreenshot(end, QStringLiteral("patrol_scene_reached"));
    if (running->outcome() == QStringLiteral("reached_player")) {
        // The veil darkens and reddens the whole scene.
        const QColor before = start.pixelColor(10, 10), after = end.pixelColor(10, 10);
        EXPECT_LT(after.green(), before.green());
    }
}

} // namespace
} // namespace velkor
