#include "steel_arena/arena_environment_painter.h"
#include "steel_arena/arena_targets_painter.h"
#include "steel_arena/steel_arena_definition.h"
#include "steel_arena/steel_arena_model.h"

#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);
const QColor teal = QColor::fromRgb(0x35C6B4);
const QColor amber = QColor::fromRgb(0xFFB347);
const QColor bronze = QColor::fromRgb(0xB27A3E);

QImage render(ScenePainter &painter, QSizeF size, QColor background = Qt::black)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    painter.paint(p, size);
    p.end();
    return image;
}

// The pixel that holds the point.
QColor at(const QImage &image, QPointF point)
{
    return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
}

bool tealish(const QColor &c)
{
    return c.green() > 1.4 * c.red() && c.blue() > 1.3 * c.red() && c.green() > 30;
}

bool amberish(const QColor &c)
{
    return c.red() > c.blue() + 60 && c.green() > c.blue() + 20;
}

// A live run with every plate fully up: lead-in over and more than the 1.1 s the last plate needs to rise.
void raisePlates(SteelArenaModel &model, bool motion = false)
{
    model.reset({.demonstration = false, .motion = motion});
    model.advance(fullHd, 2.0);
}

} // namespace

// The host paints the range once per size and keeps it, and the training centre's card shows the same picture:
// nothing may carry over from one paint, or one size, to the next.
TEST(ArenaEnvironmentPainter, samePictureOnEveryPaintAndAfterOtherSizes)
{
    ArenaEnvironmentPainter painter;
    const QImage first = render(painter, fullHd);
    render(painter, QSizeF(640, 360));
    render(painter, QSizeF(333.5, 211.25));
    EXPECT_EQ(render(painter, fullHd), first);

    ArenaEnvironmentPainter other;
    EXPECT_EQ(render(other, fullHd), first) << "a second painter, as on the card, paints the same range";
    EXPECT_EQ(render(*steelArenaDefinition().environmentPainter, fullHd), first);
    EXPECT_EQ(render(painter, fullHd, Qt::red), first) << "the range covers the whole view";

    test::saveScreenshot(first, QStringLiteral("steel_arena_environment"));
}

// Both side walls carry their teal light strip (the right one mirrored), and the amber tubes hang under the beams.
TEST(ArenaEnvironmentPainter, lightsStandWhereTheRangeIsBuilt)
{
    ArenaEnvironmentPainter painter;
    const QImage image = render(painter, fullHd);
    const double w = fullHd.width();
    const double h = fullHd.height();
    EXPECT_TRUE(tealish(at(image, {0.073 * w, 0.40 * h}))) << at(image, {0.073 * w, 0.40 * h}).name().toStdString();
    EXPECT_TRUE(tealish(at(image, {w - 0.073 * w - 1, 0.40 * h}))) << at(image, {w - 0.073 * w - 1, 0.40 * h}).name().toStdString();
    EXPECT_FALSE(tealish(at(image, {0.073 * w, 0.20 * h}))) << "the strip starts at 0.23 of the height";
    EXPECT_TRUE(amberish(at(image, {0.5 * w, 0.15 * h + 5}))) << at(image, {0.5 * w, 0.15 * h + 5}).name().toStdString();
    EXPECT_FALSE(amberish(at(image, {0.12 * w, 0.15 * h + 5}))) << "the first tube starts at 0.16 of the width";
    const QColor rail = at(image, {0.5 * w, 0.570 * h});
    EXPECT_GT(rail.lightness(), 110) << "the rail's light top edge: " << rail.name().toStdString();
    EXPECT_LT(at(image, {2, 2}).lightness(), at(image, {0.5 * w, 0.5 * h}).lightness()) << "the vignette darkens the corners";
}

// Plate poses at chosen moments of the rise and fall (radius 10, resting centre at 100).
TEST(PlatePose, riseOvershootAndFallFollowTheirCurves)
{
    struct Row {
        const char *moment;
        double rise, fall;
        double squash, y, opacity;
    };
    const Row rows[] = {
        {"hidden before the rise", 0, 0, 1, 128, 1},
        {"a quarter up", 0.25, 0, 1, 100 + (1 - 0.8466805122) * 28, 1},
        {"past its place at the overshoot", 0.75, 0, 1, 100 - 0.0758749060 * 28, 1},
        {"standing", 1, 0, 1, 100, 1},
        {"half fallen", 1, 0.5, 1 - 0.94 * 0.1452683615, 100 + 0.1452683615 * 17, 1 - 0.76 * 0.1452683615},
        {"fallen", 1, 1, 0.06, 117, 0.24},
    };
    for (const Row &row : rows) {
        const PlatePose pose = platePose(row.rise, row.fall, 100, 10);
        EXPECT_NEAR(pose.squash, row.squash, 1e-6) << row.moment;
        EXPECT_NEAR(pose.y, row.y, 1e-6) << row.moment;
        EXPECT_NEAR(pose.opacity, row.opacity, 1e-6) << row.moment;
    }
}

// A standing plate shows its bronze centre and an amber lamp; once hit it sinks, its centre dot and lamp turn teal
// and the place it stood on is empty.
TEST(ArenaTargetsPainter, hitPlateTipsBackSinksAndTurnsTeal)
{
    SteelArenaModel model;
    raisePlates(model);
    ArenaTargetsPainter painter(model);
    const double r = model.radius(fullHd);
    const QPointF plate = model.center(2, fullHd);
    const QPointF lamp((0.175 + 0.13 * 2) * fullHd.width(), 0.581 * fullHd.height());

    QImage image = render(painter, fullHd);
    EXPECT_TRUE(test::colorNear(at(image, plate), bronze, 6)) << at(image, plate).name().toStdString();
    EXPECT_TRUE(amberish(at(image, lamp))) << at(image, lamp).name().toStdString();

    ASSERT_EQ(model.shoot(plate, fullHd), 2);
    model.advance(fullHd, 0.7);
    image = render(painter, fullHd);
    const QPointF sunk(plate.x(), plate.y() + 1.7 * r);
    EXPECT_TRUE(tealish(at(image, sunk))) << "the dot, faded to 24 %: " << at(image, sunk).name().toStdString();
    EXPECT_LT(at(image, sunk).lightness(), 60);
    EXPECT_TRUE(tealish(at(image, lamp))) << at(image, lamp).name().toStdString();
    EXPECT_EQ(at(image, plate), QColor(Qt::black)) << "only the post below the sunk plate is left";
    EXPECT_EQ(at(image, QPointF(plate.x() + 0.5 * r, sunk.y() - 0.1 * r)), QColor(Qt::black))
        << "squashed to 6 %, the plate is a thin band";
    const QPointF neighbour = model.center(4, fullHd);
    EXPECT_TRUE(test::colorNear(at(image, neighbour), bronze, 6)) << "the other plates still stand";
}

// While a plate still rises it is drawn below its place.
TEST(ArenaTargetsPainter, risingPlateIsDrawnBelowItsPlace)
{
    SteelArenaModel model;
    model.reset({.demonstration = false});
    ArenaTargetsPainter painter(model);
    const double r = model.radius(fullHd);
    const QPointF place = model.center(0, fullHd);
    const QImage image = render(painter, fullHd);
    EXPECT_TRUE(test::colorNear(at(image, {place.x(), place.y() + 2.8 * r}), bronze, 6));
    EXPECT_EQ(at(image, {place.x(), place.y() - 0.9 * r}), QColor(Qt::black));
}

// In the pendulum mode the plates move off their lanes while the lamps stay on the lane positions.
TEST(ArenaTargetsPainter, lampsStayOnTheirLanesWhilePlatesSway)
{
    SteelArenaModel model;
    raisePlates(model, true);
    model.advance(fullHd, 0.5);
    ArenaTargetsPainter painter(model);
    const QImage image = render(painter, fullHd);
    for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
        const double lane = (0.175 + 0.13 * i) * fullHd.width();
        const QPointF centre = model.center(i, fullHd);
        EXPECT_GT(std::abs(centre.x() - lane), 3) << "plate " << i << " sways";
        EXPECT_TRUE(test::colorNear(at(image, centre), bronze, 6)) << "plate " << i << " drawn where it swung";
        EXPECT_TRUE(amberish(at(image, {lane, 0.581 * fullHd.height()}))) << "lamp " << i;
    }
}

// A miss leaves a grey-blue ring growing from 8 pixels; a hit an amber ring with sparks flying out and dropping.
TEST(ArenaTargetsPainter, shotMarkersGrowAndHitsThrowSparks)
{
    SteelArenaModel model;
    raisePlates(model);
    ArenaTargetsPainter painter(model);
    const QPointF miss(960, 900);
    // A hit near the plate's right edge, so the sparks to the right fly clear of the plate.
    const QPointF hit = model.center(1, fullHd) + QPointF(model.radius(fullHd) - 4, 0);
    ASSERT_FALSE(model.shoot(miss, fullHd));
    ASSERT_EQ(model.shoot(hit, fullHd), 1);
    model.advance(fullHd, 0.4); // d = 0.5: rings of radius 28, sparks 15, 22 and 29 pixels out, dropped by 6.5

    const QImage image = render(painter, fullHd);
    const QColor ring = at(image, {miss.x() + 28, miss.y()});
    EXPECT_GT(ring.blue(), ring.red()) << ring.name().toStdString();
    EXPECT_GT(ring.blue(), 40) << ring.name().toStdString();
    EXPECT_EQ(at(image, {miss.x() + 8, miss.y()}), QColor(Qt::black)) << "the ring has grown past 8 pixels";
    EXPECT_EQ(at(image, {miss.x() + 15, miss.y() + 6.5}), QColor(Qt::black)) << "a miss has no sparks";

    const QColor spark = at(image, {hit.x() + 15, hit.y() + 6.5});
    EXPECT_TRUE(amberish(spark)) << spark.name().toStdString();
    EXPECT_TRUE(amberish(at(image, {hit.x() + 28, hit.y()}))) << "the hit's ring";

    model.advance(fullHd, 0.45); // past 0.8 s the markers are gone
    const QImage later = render(painter, fullHd);
    EXPECT_EQ(at(later, {miss.x() + 28, miss.y()}), QColor(Qt::black));
}

// The plates and rings are drawn from pictures the painter keeps; after other sizes and a new target size, a kept
// painter must still paint exactly what a new one paints.
TEST(ArenaTargetsPainter, keptPicturesFollowSizeAndTargetScale)
{
    SteelArenaModel model;
    raisePlates(model, true);
    model.shoot(model.center(2, fullHd), fullHd);
    model.shoot(QPointF(300, 800), fullHd);
    model.advance(fullHd, 0.3);
    ArenaTargetsPainter kept(model);
    render(kept, fullHd);
    render(kept, QSizeF(960, 540));

    model.changeTargetScale(0.6);
    ArenaTargetsPainter fresh(model);
    const QImage expected = render(fresh, fullHd);
    EXPECT_EQ(render(kept, fullHd), expected);
    const QPointF standing = model.center(4, fullHd);
    EXPECT_EQ(at(expected, {standing.x() + 0.9 * model.radius(fullHd) / 0.6, standing.y()}), QColor(Qt::black))
        << "the plates shrank with the target size";
    EXPECT_EQ(render(kept, fullHd), expected) << "a second paint of the same state";
}

// The host repaints and recolours only the area the painter names, so a pixel drawn outside it would be lost or
// left behind on the screen. Across rising, swaying, falling and fallen plates and fresh and old shot markers at
// the edges, every drawn pixel must lie inside the area, and the area must stay a fraction of the scene.
TEST(ArenaTargetsPainter, drawsOnlyInsideTheAreaItNames)
{
    struct Case {
        const char *name;
        QSizeF size;
        bool motion;
        double scale;
        double seconds;   // after the reset, before the shots
        double afterShots;
    };
    const Case cases[] = {
        {"plates rising", fullHd, false, 1.0, 0.3, 0},
        {"swaying, shots just fired", fullHd, true, 1.0, 2.0, 0.05},
        {"plate falling, markers half grown", fullHd, false, 1.0, 2.0, 0.4},
        {"plate fallen, markers fading", fullHd, true, 1.0, 2.0, 0.65},
        {"large plates on a small screen", QSizeF(800, 600), true, 1.6, 2.0, 0.2},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SteelArenaModel model;
        model.reset({.demonstration = false, .motion = row.motion});
        model.changeTargetScale(row.scale);
        model.advance(row.size, row.seconds);
        if (row.afterShots > 0) {
            // A hit at the top of a plate throws its sparks up out of the row of plates.
            const double r = model.radius(row.size);
            EXPECT_TRUE(model.shoot(model.center(1, row.size) - QPointF(0, r - 4), row.size));
            model.shoot(QPointF(1, 1), row.size);
            model.shoot(QPointF(row.size.width() - 2, row.size.height() - 2), row.size);
            model.shoot(QPointF(row.size.width() / 2, row.size.height() * 0.9), row.size);
            model.advance(row.size, row.afterShots);
        }
        ArenaTargetsPainter painter(model);
        const std::optional<QRegion> area = painter.paintedArea(row.size);
        ASSERT_TRUE(area.has_value());
        const QImage image = render(painter, row.size, Qt::transparent);
        EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "pixels drawn outside the named area";
        EXPECT_LT(double(test::coveredPixels(*area)), 0.5 * row.size.width() * row.size.height());
    }
}

// The host leaves the plates' layer as it is while the painter says only the run time moves it and the run stands
// still. So on every frame where the painter says so, with no marker left, the picture must be the one of the frame
// before; while a plate rises or falls it must say no, and it must say yes again once they stand or lie still.
TEST(ArenaTargetsPainter, saysItRestsOnlyWhileItsPictureStandsStill)
{
    struct Case {
        const char *name;
        bool motion;
        bool clearPlates; // every plate hit, which ends the run, so the last falls while the run stands still
    };
    const Case cases[] = {
        {"plates rising before a run", false, false},
        {"the last plates falling after the run", false, true},
        {"plates swaying", true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SteelArenaModel model;
        model.reset({.demonstration = false, .motion = row.motion});
        if (row.clearPlates) {
            model.advance(fullHd, 2.0);
            for (int i = 0; i < SteelArenaModel::plateCount; ++i)
                ASSERT_EQ(model.shoot(model.center(i, fullHd), fullHd), i);
            ASSERT_TRUE(model.completedAt().has_value());
        }
        ArenaTargetsPainter painter(model);
        QImage before = render(painter, fullHd);
        bool restedBefore = false;
        int movingFrames = 0;
        for (int frame = 0; frame < 30; ++frame) {
            model.advance(fullHd, 0.1);
            const QImage now = render(painter, fullHd);
            const bool rests = painter.followsRunTimeOnly() && model.markers().empty();
            if (rests && restedBefore)
                EXPECT_EQ(now, before) << "frame " << frame;
            if (!painter.followsRunTimeOnly() && now != before)
                ++movingFrames;
            restedBefore = rests;
            before = now;
        }
        EXPECT_GT(movingFrames, 3) << "the plates moved on several frames";
        EXPECT_EQ(painter.followsRunTimeOnly(), !row.motion) << "after three seconds only swaying plates still move";
    }
}

TEST(ArenaPainters, screenshotOfARunningArena)
{
    SteelArenaModel model;
    raisePlates(model, true);
    model.shoot(model.center(3, fullHd), fullHd);
    model.advance(fullHd, 0.3);
    model.shoot(model.center(0, fullHd), fullHd);
    model.shoot(QPointF(1400, 700), fullHd);
    model.advance(fullHd, 0.2);

    ArenaEnvironmentPainter environment;
    ArenaTargetsPainter targets(model);
    QImage image = render(environment, fullHd);
    {
        QPainter p(&image);
        targets.paint(p, fullHd);
    }
    test::saveScreenshot(image, QStringLiteral("steel_arena_running"));
    test::saveScreenshot(render(targets, fullHd, Qt::transparent), QStringLiteral("steel_arena_targets"));
}

// What the host gets from the definition: each scene its own steel arena model, starting in the fixed mode, and a
// plates painter that shows that model.
TEST(SteelArenaDefinition, makesASteelArenaSceneWithItsPlatesPainter)
{
    const ReactiveSceneDefinition &definition = steelArenaDefinition();
    ReactiveScene first = definition.createScene();
    ReactiveScene second = definition.createScene();
    ASSERT_NE(first.model, nullptr);
    ASSERT_NE(first.model.get(), second.model.get());
    auto *model = dynamic_cast<SteelArenaModel *>(first.model.get());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->motion());
    EXPECT_FALSE(first.openSettings || first.overlayBuilder || first.statusLine || first.hintLine);

    raisePlates(*model);
    const QImage image = render(*first.targetsPainter(), fullHd);
    for (int i = 0; i < SteelArenaModel::plateCount; ++i)
        EXPECT_TRUE(test::colorNear(at(image, model->center(i, fullHd)), bronze, 6)) << i;
    EXPECT_EQ(render(*second.targetsPainter(), fullHd).pixelColor(model->center(5, fullHd).toPoint()), QColor(Qt::black))
        << "the second scene's plates have not risen";
}
