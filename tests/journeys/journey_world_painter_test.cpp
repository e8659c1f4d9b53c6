#include "journeys/journey_world_painter.h"

#include "journeys/journey_model_support.h"
#include "journeys/journey_painter_pictures.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/walker_frame_painter.h"
#include "support/differing_pixels.h"
#include "support/opaque_area_checks.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <set>

#include <QPainter>

#include <cmath>

namespace velkor {
namespace {

using test::clearCanvas;
using test::differingPixels;
using test::journeySceneSize;
using test::makeJourney;
using test::makePaintedJourney;
using test::runJourneyUntil;
using test::startJourney;

QImage drawOne(JourneyWorldPainter &painter, const JourneyPoseEntry &entry, QSizeF size = journeySceneSize)
{
    QImage image = clearCanvas(size);
    QPainter canvas(&image);
    painter.drawEntry(canvas, size, entry);
    painter.drawQueued(canvas);
    return image;
}

// The world over black with the veil the host lays over it.
QImage paintWorld(const JourneyModel &model, QSizeF size = journeySceneSize)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    JourneyWorldPainter painter(model);
    QPainter canvas(&image);
    painter.paint(canvas, size);
    if (const std::optional<QColor> veil = painter.veil())
        canvas.fillRect(QRectF(QPointF(0, 0), size), *veil);
    return image;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

bool bluish(QRgb pixel)
{
    return qAlpha(pixel) > 100 && qBlue(pixel) > qRed(pixel) + 60;
}

JourneyPose figure(QRectF rect, int sprite, double opacity = 1)
{
    JourneyPose pose;
    pose.rect = rect;
    pose.depth = 8;
    pose.sprite = sprite;
    pose.opacity = opacity;
    return pose;
}

TEST(JourneyWorldPainter, theStormCabinIsDrawnWholeWhileItsPinesAreTrimmed)
{
    JourneyModel storm = makePaintedJourney(JourneyKind::storm, 0, 1);
    JourneyWorldPainter painter(storm);
    const QRectF box(300, 100, 300, 300);

    // The storm's pine, a plain patrol pose: the lowest rows of its picture (the blue band) are cut off and the
    // bottom fades out.
    PatrolPose pine;
    pine.rect = box;
    pine.depth = 10;
    pine.sprite = 0;
    const QImage trimmed = drawOne(painter, pine);
    EXPECT_EQ(countPixels(trimmed, box.toRect(), bluish), 0);
    EXPECT_LT(qAlpha(trimmed.pixel(450, int(box.bottom()) - 1)), 60);
    EXPECT_EQ(qAlpha(trimmed.pixel(450, 200)), 255);

    // The cabin (code 20) is picture 3, drawn whole: its blue band reaches the rectangle's bottom.
    JourneyPose cabin;
    cabin.rect = box;
    cabin.depth = 10;
    cabin.sprite = 20;
    const QImage whole = drawOne(painter, cabin);
    EXPECT_GT(countPixels(whole, QRect(310, int(box.bottom()) - 20, 280, 18), bluish), 1000);
    EXPECT_TRUE(bluish(whole.pixel(450, int(box.bottom()) - 2)));
}

TEST(JourneyWorldPainter, rangeTargetsAreDrawnOnStandsAndAFadingOneTakesNoShot)
{
    JourneyModel range = makePaintedJourney(JourneyKind::range, 0, 2);
    JourneyWorldPainter painter(range);
    const QRectF box(500, 200, 132, 200);
    const QPoint middle = box.center().toPoint();

    const QImage solid = drawOne(painter, figure(box, 3, 1.0));
    const QImage faint = drawOne(painter, figure(box, 3, 0.4));
    // Both drawn, the faint one at 40 % of the solid one's cover.
    EXPECT_EQ(qAlpha(solid.pixel(middle)), 255);
    EXPECT_NEAR(qAlpha(faint.pixel(middle)), 0.4 * 255, 3);
    // The stand's post reaches below the target.
    EXPECT_GT(qAlpha(solid.pixel(middle.x(), int(box.bottom()) + 10)), 200);
    // Only the solid one takes the shot.
    EXPECT_TRUE(range.contains(figure(box, 3, 1.0), box.center()));
    EXPECT_FALSE(range.contains(figure(box, 3, 0.4), box.center()));
}

TEST(JourneyWorldPainter, aPopperIsASteelPlateHitWithinItsEllipse)
{
    test::JourneyProbe range = makeJourney(JourneyKind::range, 0, 21);
    startJourney(range);
    const auto popper = [&]() -> std::optional<JourneyPose> {
        for (const JourneyPoseEntry &entry : range.journeyPoses(journeySceneSize)) {
            const auto *pose = std::get_if<JourneyPose>(&entry);
            if (pose && pose->target && range.steel(*pose))
                return *pose;
        }
        return std::nullopt;
    };
    while (!popper() && range.elapsed() < 20 && !range.completedAt())
        range.advance(journeySceneSize, test::journeyFrame);
    const std::optional<JourneyPose> plate = popper();
    ASSERT_TRUE(plate);
    // Drawn large, so the ellipse's pixels are easy to find.
    JourneyPose large = *plate;
    large.rect = QRectF(500, 200, 200, 200);
    JourneyWorldPainter painter(range);
    const QImage image = drawOne(painter, large);
    test::saveScreenshot(image, QStringLiteral("journey_range_popper"));
    // The plate's metal across its middle, darker in the middle than at its sides; nothing in the box's corner.
    const QColor middle = QColor::fromRgb(image.pixel(600, 300));
    const QColor side = QColor::fromRgb(image.pixel(525, 300));
    EXPECT_EQ(qAlpha(image.pixel(600, 300)), 255);
    EXPECT_LT(middle.green(), side.green());
    EXPECT_NEAR(middle.green(), 0x9D, 12);
    EXPECT_EQ(qAlpha(image.pixel(505, 205)), 0);
    // The hit test takes the same ellipse.
    EXPECT_TRUE(range.contains(large, QPointF(600, 300)));
    EXPECT_TRUE(range.contains(large, QPointF(600 + 0.4 * 200, 300)));
    EXPECT_FALSE(range.contains(large, QPointF(505, 205)));
}

TEST(JourneyWorldPainter, aTurnedAwayTargetIsAFlatGreyOutline)
{
    JourneyModel range = makePaintedJourney(JourneyKind::range, 0, 3);
    JourneyWorldPainter painter(range);
    const QRectF box(500, 200, 132, 200);
    JourneyPose edge = figure(box, 3);
    edge.facing = false;
    const QImage away = drawOne(painter, edge);
    const QImage facing = drawOne(painter, figure(box, 3));
    const QRgb grey = JourneyWorldPainter::turnedAway;
    const auto isGrey = [grey](QRgb p) {
        return qAlpha(p) == 255 && std::abs(qRed(p) - qRed(grey)) <= 1 && std::abs(qGreen(p) - qGreen(grey)) <= 1 &&
               std::abs(qBlue(p) - qBlue(grey)) <= 1;
    };
    // Inside the face every opaque pixel of the turned target is the flat grey: no rings, no numbers.
    const QRect face = box.adjusted(0.2 * box.width(), 0.2 * box.height(), -0.2 * box.width(), -0.2 * box.height())
                           .toRect();
    const int opaque = countPixels(away, face, [](QRgb p) { return qAlpha(p) == 255; });
    EXPECT_GT(opaque, face.width() * face.height() / 2);
    EXPECT_EQ(countPixels(away, face, isGrey), opaque);
    // The facing target shows its printed face instead.
    EXPECT_LT(countPixels(facing, face, isGrey), opaque / 10);

    // The facing and the turned-away target side by side, to look at.
    QImage row(journeySceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    row.fill(QColor(96, 104, 98));
    {
        QPainter canvas(&row);
        painter.drawEntry(canvas, journeySceneSize, figure(box.translated(-200, 0), 3));
        JourneyPose turned = figure(box.translated(200, 0), 3);
        turned.facing = false;
        painter.drawEntry(canvas, journeySceneSize, turned);
    }
    test::saveScreenshot(row, QStringLiteral("journey_range_targets"));
}

TEST(JourneyWorldPainter, anObstacleShowsOnlyWhatItsOutlineLeaves)
{
    JourneyModel garage = makePaintedJourney(JourneyKind::garage, 0, 4);
    JourneyWorldPainter painter(garage);
    const QRectF box(400, 200, 300, 200);
    struct Case {
        ObstacleType type;
        double open;
        bool drawn;
    };
    for (const Case &c : {Case{ObstacleType::door, 0, false}, Case{ObstacleType::hatch, 0, false},
                          Case{ObstacleType::gate, 1, false}, Case{ObstacleType::door, 1, true},
                          Case{ObstacleType::hatch, 0.5, true}, Case{ObstacleType::gate, 0.5, true},
                          Case{ObstacleType::machine, 0, true}, Case{ObstacleType::log, 0, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " at " << c.open);
        const JourneyObstacle obstacle(4, box, c.type, 6, c.open);
        const QImage image = drawOne(painter, obstacle);
        const int shown = countPixels(image, image.rect(), [](QRgb p) { return qAlpha(p) > 0; });
        if (!c.drawn) {
            EXPECT_EQ(shown, 0);
            continue;
        }
        EXPECT_GT(shown, 1000);
        // Nothing outside the outline, no shadow below it.
        const QPainterPath outline = obstacle.silhouette();
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qAlpha(image.pixel(x, y)) > 0)
                    ASSERT_TRUE(outline.intersects(QRectF(x - 1, y - 1, 3, 3))) << x << "," << y;
    }
    // A gate half open keeps its middle free.
    const QImage gate = drawOne(painter, JourneyObstacle(4, box, ObstacleType::gate, 6, 0.5));
    EXPECT_EQ(qAlpha(gate.pixel(box.center().toPoint())), 0);
}

TEST(JourneyWorldPainter, aMirroredWalkerKeepsItsShadowCentredUnderItsRectangle)
{
    JourneyModel port = makePaintedJourney(JourneyKind::port, 0, 5);
    JourneyWorldPainter painter(port);
    const QRectF box(600.3, 150, 100, 200);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        JourneyPose walker = figure(box, 4);
        walker.flip = flip;
        walker.frame = 3;
        const QImage image = drawOne(painter, walker);
        // The shadow is the dark part of the lowest rows; the figure is red.
        double weight = 0, moment = 0;
        const int from = int(box.bottom() - 0.06 * box.height()), to = int(box.bottom() + 4);
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) > 0 && qRed(p) < 40) {
                    weight += qAlpha(p);
                    moment += qAlpha(p) * (x + 0.5);
                }
            }
        ASSERT_GT(weight, 0);
        EXPECT_NEAR(moment / weight, box.center().x(), 1.0);
        // What is drawn is what is hit: the figure's body takes the shot.
        EXPECT_TRUE(port.contains(walker, test::journeyBodyPoint(box)));
    }
}

TEST(JourneyWorldPainter, portGullsFlyAlwaysAndCraneCablesHangOnlyWhileAContainerIsLowered)
{
    JourneyModel port = makePaintedJourney(JourneyKind::port, 0, 6);
    JourneyWorldPainter painter(port);
    startJourney(port);
    const JourneyDirector director = port.director();
    bool sawCables = false, sawNone = false;
    runJourneyUntil(port, 3 * director.cycle(), [&] {
        const double t = port.elapsed();
        const auto cables = painter.craneCables(journeySceneSize);
        if (director.event(t) != 1) {
            ASSERT_TRUE(cables.empty()) << t;
            sawNone = true;
        } else if (!cables.empty()) {
            ASSERT_EQ(cables.size(), 2u);
            // Straight up, past the top edge.
            EXPECT_DOUBLE_EQ(cables[0].p2().y(), -10);
            EXPECT_DOUBLE_EQ(cables[0].p1().x(), cables[0].p2().x());
            // They hold the container's top, one on each side of its middle.
            for (const JourneyPoseEntry &entry : port.journeyPoses(journeySceneSize)) {
                const PatrolPose &pose = journeyPoseBase(entry);
                if (pose.poseClass == PatrolPoseClass::journey && pose.sprite == 0 && !pose.coverId) {
                    EXPECT_NEAR(cables[0].p1().y(), pose.rect.top(), 1.0);
                    EXPECT_LT(cables[0].p1().x(), pose.rect.center().x());
                    EXPECT_GT(cables[1].p1().x(), pose.rect.center().x());
                }
            }
            sawCables = true;
        }
    });
    EXPECT_TRUE(sawCables);
    EXPECT_TRUE(sawNone);
    EXPECT_EQ(JourneyWorldPainter::gulls(0, journeySceneSize).size(), 5u);

    // The gulls are drawn before the start signal too.
    JourneyModel waiting = makePaintedJourney(JourneyKind::port, 0, 6);
    const QImage image = paintWorld(waiting);
    int gullPixels = 0;
    for (const QPainterPath &gull : JourneyWorldPainter::gulls(0, journeySceneSize)) {
        const QPoint tip = gull.pointAtPercent(0.5).toPoint();
        gullPixels += countPixels(image, QRect(tip - QPoint(2, 2), QSize(5, 5)),
                                  [](QRgb p) { return qRed(p) > 60 && qGreen(p) > 60; });
    }
    EXPECT_GT(gullPixels, 5);
}

TEST(JourneyWorldPainter, stormRainStartsWithSeventyThreeStreaksAndLiesOverRingsAndVeil)
{
    EXPECT_EQ(JourneyWorldPainter::rainCount(0), 73);
    EXPECT_EQ(JourneyWorldPainter::rainStreaks(0, journeySceneSize).size(), 73u);
    for (double t = 0; t < 40; t += 0.37) {
        const int n = JourneyWorldPainter::rainCount(t);
        ASSERT_GE(n, 45);
        ASSERT_LE(n, 100);
    }

    // An opponent walks up unhit and reaches the player: the red veil, then the rain and the tint over it.
    test::JourneyProbe storm = makeJourney(JourneyKind::storm, 0, 4);
    startJourney(storm);
    runJourneyUntil(storm, 22);
    ASSERT_EQ(storm.outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    const QSizeF size = journeySceneSize;
    EXPECT_FALSE(JourneyWorldPainter(storm).paintedArea(size)) << "the red veil lies over the whole scene";
    QImage patrolOnly(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    patrolOnly.fill(Qt::black);
    {
        PatrolWorldPainter patrol(storm);
        QPainter canvas(&patrolOnly);
        patrol.paint(canvas, size);
    }
    const QImage journey = paintWorld(storm);
    // A point with no pose and no streak: the journey's pixel is the patrol's (veil included) under the tint.
    const auto streaks = JourneyWorldPainter::rainStreaks(storm.elapsed(), size);
    QPoint clear(-1, -1);
    for (int y = 20; y < 200 && clear.x() < 0; y += 7)
        for (int x = 20; x < 400; x += 11) {
            const QPointF p(x, y);
            const bool nearStreak = std::any_of(streaks.begin(), streaks.end(), [&](const auto &s) {
                return QRectF(s.line.p1(), s.line.p2()).normalized().adjusted(-4, -4, 4, 4).contains(p);
            });
            if (!nearStreak && patrolOnly.pixel(x, y) == patrolOnly.pixel(x + 1, y)) {
                clear = QPoint(x, y);
                break;
            }
        }
    ASSERT_GE(clear.x(), 0);
    const QColor under = QColor::fromRgb(patrolOnly.pixel(clear));
    const QColor over = QColor::fromRgb(journey.pixel(clear));
    const QColor tint = QColor::fromRgba(JourneyWorldPainter::stormTint);
    const double a = tint.alphaF();
    EXPECT_NEAR(over.red(), under.red() * (1 - a) + tint.red() * a, 2);
    EXPECT_NEAR(over.blue(), under.blue() * (1 - a) + tint.blue() * a, 2);
    // The veil is there underneath: the patrol's own pixel is reddened.
    EXPECT_GT(under.red(), under.blue());

    // A streak's middle is lighter than the tinted veil beside it.
    const auto &streak = streaks.front();
    const QPoint onStreak = streak.line.center().toPoint();
    if (QRect(QPoint(), journey.size()).contains(onStreak))
        EXPECT_GT(QColor::fromRgb(journey.pixel(onStreak)).blue(), QColor::fromRgb(patrolOnly.pixel(onStreak)).blue());
}

TEST(JourneyWorldPainter, aShotRingUnderTheStormIsTinted)
{
    test::JourneyProbe storm = makeJourney(JourneyKind::storm, 0, 9);
    startJourney(storm);
    runJourneyUntil(storm, 1);
    const QPointF point(150, 60);
    storm.shoot(point, journeySceneSize);
    QImage patrolOnly(journeySceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    patrolOnly.fill(Qt::black);
    {
        PatrolWorldPainter patrol(storm);
        QPainter canvas(&patrolOnly);
        patrol.paint(canvas, journeySceneSize);
    }
    const QImage journey = paintWorld(storm);
    // The ring's rightmost point, 3 px from the shot.
    const QPoint onRing = (point + QPointF(3, 0)).toPoint();
    const QColor ring = QColor::fromRgb(patrolOnly.pixel(onRing));
    ASSERT_GT(ring.red(), 150);
    const QColor tinted = QColor::fromRgb(journey.pixel(onRing));
    EXPECT_LT(tinted.red(), ring.red());
    EXPECT_GT(tinted.red(), ring.red() - 40);
}

// Every pixel where the painter draws an obstacle or a walker solidly is a hit, every pixel where it draws
// nothing is a miss.
TEST(JourneyWorldPainter, whatIsDrawnSolidlyIsWhatIsHit)
{
    struct Route {
        JourneyKind kind;
        std::vector<JourneyPoseEntry> entries;
    };
    const QRectF box(420.4, 180.2, 260, 200);
    const QRectF person(600.5, 120.25, 90, 240);
    std::vector<JourneyPoseEntry> obstacles;
    for (const ObstacleType type :
         {ObstacleType::gate, ObstacleType::machine, ObstacleType::door, ObstacleType::hatch, ObstacleType::log})
        for (const double open : {0.0, 0.3, 0.8})
            obstacles.emplace_back(JourneyObstacle(4, box, type, 6, open));
    std::vector<JourneyPoseEntry> walkers;
    for (const bool flip : {false, true})
        for (const double blend : {0.0, 0.4}) {
            JourneyPose walker = figure(person, 5);
            walker.flip = flip;
            walker.blend = blend;
            walker.frame = 6;
            walkers.emplace_back(walker);
        }
    for (const Route &route : {Route{JourneyKind::factory, obstacles}, Route{JourneyKind::night, walkers}}) {
        JourneyModel model = makePaintedJourney(route.kind, 0, 10);
        JourneyWorldPainter painter(model);
        for (const JourneyPoseEntry &entry : route.entries) {
            const QImage image = drawOne(painter, entry);
            int checked = 0, wrong = 0;
            for (int y = 100; y < 420; y += 3)
                for (int x = 380; x < 720; x += 3) {
                    const int alpha = qAlpha(image.pixel(x, y));
                    const QPointF centre(x + 0.5, y + 0.5);
                    if (alpha >= 200) {
                        ++checked;
                        wrong += !model.containsEntry(entry, centre);
                    } else if (alpha == 0) {
                        // A walker's shadow is drawn but is no part of the figure.
                        ++checked;
                        wrong += model.containsEntry(entry, centre);
                    }
                }
            EXPECT_GT(checked, 1000);
            // Edge pixels may fall either way.
            EXPECT_LE(wrong, checked / 100) << journeyKindName(route.kind).toStdString();
        }
    }
}

// The host grabs and recolours only the area the world names, so everything a running route draws must lie inside
// it: covers and obstacles, walkers with their shadows, range targets on their stands, shot rings and the route's
// overlay. The storm's tint, the garage's flicker and the night's tint are left to the host as the layer's veil; the
// storm's forest and rain reach over most of the scene and name none.
TEST(JourneyWorldPainter, everythingDrawnLiesInsideThePaintedArea)
{
    const QSizeF size = journeySceneSize;
    const qint64 scenePixels = qint64(size.width() * size.height());
    struct Route {
        JourneyKind kind;
        bool overlay; // draws one of its own besides the figures
    };
    for (const Route route : {Route{JourneyKind::port, true}, Route{JourneyKind::factory, true},
                              Route{JourneyKind::range, true}, Route{JourneyKind::garage, false},
                              Route{JourneyKind::night, false}}) {
        SCOPED_TRACE(journeyKindName(route.kind).toStdString());
        JourneyModel model = makePaintedJourney(route.kind, 1, 21);
        startJourney(model);
        JourneyWorldPainter painter(model);
        int frames = 0, overlays = 0, walkers = 0, smaller = 0;
        for (int step = 0; step < 90 && !model.completedAt(); ++step) {
            runJourneyUntil(model, model.elapsed() + 0.37);
            if (step % 4 == 1)
                model.shoot(QPointF(90 + 37 * step % 1100, 120 + 23 * step % 500), size);
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area) << "at " << model.elapsed() << " s";
            QImage image = test::clearCanvas(size);
            {
                QPainter canvas(&image);
                painter.paint(canvas, size);
            }
            ASSERT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "at " << model.elapsed() << " s";
            ++frames;
            smaller += test::coveredPixels(*area) < scenePixels * 9 / 10;
            overlays += !painter.craneCables(size).empty() || !painter.steamPuffs(size).empty()
                        || !painter.rangeFlags(size).empty();
            for (const JourneyPoseEntry &entry : model.journeyPoses(size))
                walkers += patrolPoseLook(journeyPoseBase(entry)).walker;
        }
        EXPECT_GT(frames, 40);
        EXPECT_EQ(overlays > 0, route.overlay);
        EXPECT_GT(walkers, 0);
        EXPECT_GT(smaller, frames / 2);
    }
    JourneyModel storm = makePaintedJourney(JourneyKind::storm, 1, 21);
    startJourney(storm);
    EXPECT_FALSE(JourneyWorldPainter(storm).paintedArea(size));
}

// Nothing of the environment shows through the world's opaque area: on every route, the storm's rain and tint and
// the port's and factory's overlays laid over it, each of its pixels comes out of the paint opaque and the same
// whatever lay under the world, and it lies inside the painted area. Routes of large covers give much of it.
TEST(JourneyWorldPainter, theOpaqueAreaShowsNothingOfWhatLiesUnder)
{
    const QSizeF size = journeySceneSize;
    for (const JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 21);
        startJourney(model);
        JourneyWorldPainter painter(model);
        EXPECT_FALSE(painter.opaqueArea(size)) << "the pictures' cores are known once painted";
        {
            QImage first = clearCanvas(size);
            QPainter canvas(&first);
            painter.paint(canvas, size);
        }
        int frames = 0, withArea = 0;
        for (int step = 0; step < 24 && !model.completedAt(); ++step) {
            runJourneyUntil(model, model.elapsed() + 0.9);
            if (step % 5 == 2)
                model.shoot(QPointF(120 + 41 * step % 1000, 150 + 29 * step % 450), size);
            // Asked before the paint, as a host would ask: pictures new in view are made only by the paint.
            const std::optional<QRegion> opaque = painter.opaqueArea(size);
            ASSERT_TRUE(opaque) << "at " << model.elapsed() << " s";
            if (const std::optional<QRegion> painted = painter.paintedArea(size))
                EXPECT_TRUE(opaque->subtracted(*painted).isEmpty()) << "at " << model.elapsed() << " s";
            ASSERT_EQ(test::pixelsSeenThroughOpaqueArea(size, 1, *opaque,
                                                        [&](QPainter &canvas) { painter.paint(canvas, size); }),
                      0)
                << "at " << model.elapsed() << " s";
            ++frames;
            withArea += test::coveredPixels(*opaque) > 0;
        }
        EXPECT_GT(frames, 10);
        EXPECT_GT(withArea, frames / 2);
    }
}

// Walker sheets with cells of the bundled size, 128 × 256, whose narrow figures stand a little differently in every
// cell: a walker drawn smaller than its cell is filtered and laid only round its figure, one drawn larger is scaled
// up from a layer of its cell's size.
class NarrowFigurePictures : public test::JourneyPainterPictures {
public:
    NarrowFigurePictures()
    {
        QImage sheet(512, 1024, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        {
            QPainter painter(&sheet);
            painter.setRenderHint(QPainter::Antialiasing);
            for (int frame = 0; frame < 16; ++frame) {
                const QPointF cell((frame % 4) * 128, (frame / 4) * 256);
                const double shift = 6.5 * (frame % 5), stride = 3.25 * (frame % 4);
                const QColor body(200, 40, 30), legs(40, 40, 200);
                painter.fillRect(QRectF(cell + QPointF(44.5 + shift, 18.5), QSizeF(34, 140)), body);
                painter.fillRect(QRectF(cell + QPointF(46 + shift + stride, 158.5), QSizeF(10, 86)), legs);
                painter.fillRect(QRectF(cell + QPointF(66 + shift - stride, 158.5), QSizeF(10, 86)), legs);
            }
        }
        m_sheets.assign(std::size_t(test::journeyWalkerSheets), CityAtlas(sheet));
    }

    int walkerCount() const override { return static_cast<int>(m_sheets.size()); }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_sheets.at(std::size_t(sheet)); }

private:
    std::vector<CityAtlas> m_sheets;
};

// A walker marks only round its figure and its shadow, not its whole cell: everything drawn still lies inside,
// for walkers smaller and larger than their cells, mirrored or not, while the cell's empty side is left out.
TEST(JourneyWorldPainter, walkersMarkOnlyRoundTheirFigures)
{
    const QSizeF size = journeySceneSize;
    JourneyModel model(std::make_shared<NarrowFigurePictures>(), JourneyKind::night, 1, PatrolSettings{},
                       std::mt19937(31));
    startJourney(model);
    JourneyWorldPainter painter(model);
    int smaller = 0, larger = 0, mirrored = 0, emptySideLeftOut = 0;
    for (int step = 0; step < 80 && !model.completedAt(); ++step) {
        runJourneyUntil(model, model.elapsed() + 0.31);
        const std::optional<QRegion> area = painter.paintedArea(size);
        ASSERT_TRUE(area);
        QImage image = test::clearCanvas(size);
        {
            QPainter canvas(&image);
            painter.paint(canvas, size);
        }
        ASSERT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "at " << model.elapsed() << " s";
        for (const JourneyPoseEntry &entry : model.journeyPoses(size)) {
            const PatrolPose &pose = journeyPoseBase(entry);
            if (!patrolPoseLook(pose).walker || !(pose.opacity > 0) || !pose.rect.intersects(QRectF(QPointF(), size)))
                continue;
            const CityAtlas &atlas = model.pictures().walkerAtlas(pose.sprite - 3);
            const QRectF cell = atlas.frameRect(pose.rect, pose.frame % 16);
            ++(cell.height() < 256 ? smaller : larger);
            mirrored += pose.flip;
            // The figures keep to the middle of their cells: a tenth of an unmirrored cell in from its left edge,
            // half way down, lies off the figure.
            const QPoint side(int(cell.left() + 0.1 * cell.width()), int(cell.center().y()));
            emptySideLeftOut += !pose.flip && QRect(QPoint(), size.toSize()).contains(side) && !area->contains(side);
        }
    }
    EXPECT_GT(smaller, 0);
    EXPECT_GT(larger, 0);
    EXPECT_GT(mirrored, 0);
    EXPECT_GT(emptySideLeftOut, 0);
}

// Walker sheets as NarrowFigurePictures has them, with nothing on them: a walker drawn from one leaves its shadow.
class ClearSheetPictures : public test::JourneyPainterPictures {
public:
    ClearSheetPictures()
    {
        QImage sheet(512, 1024, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        m_sheets.assign(std::size_t(test::journeyWalkerSheets), CityAtlas(sheet));
    }

    int walkerCount() const override { return static_cast<int>(m_sheets.size()); }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_sheets.at(std::size_t(sheet)); }

private:
    std::vector<CityAtlas> m_sheets;
};

// A walker's frames are faded and added row by row only along its figure's columns: smaller and larger than its
// cell, mirrored or not, cross-faded or one frame, faded or not, it shows the pixels of its frames drawn from their
// figures' bounds alone over its shadow.
TEST(JourneyWorldPainter, walkersDrawnAlongTheirFiguresRowsShowWhatTheirWholeFiguresShow)
{
    JourneyModel model(std::make_shared<NarrowFigurePictures>(), JourneyKind::night, 1, PatrolSettings{},
                       std::mt19937(31));
    JourneyModel clear(std::make_shared<ClearSheetPictures>(), JourneyKind::night, 1, PatrolSettings{},
                       std::mt19937(31));
    JourneyWorldPainter painter(model);
    JourneyWorldPainter shadows(clear);
    WalkerFramePainter wholeFigures;
    const CityAtlas &atlas = model.pictures().walkerAtlas(2);
    struct Case {
        QRectF box;
        int frame;
        double blend;
        bool flip;
        double opacity;
    };
    for (const Case &c : {Case{QRectF(400.3, 150.6, 60.2, 120.5), 3, 0.0, false, 1.0},
                          Case{QRectF(410.7, 120.2, 90.1, 180.4), 6, 0.4, true, 1.0},
                          Case{QRectF(380.5, 90.25, 120.4, 240.3), 9, 0.7, false, 0.6},
                          Case{QRectF(350.2, 20.7, 200.3, 400.6), 14, 0.3, true, 0.8},
                          Case{QRectF(300.6, 10.4, 240.1, 480.2), 15, 0.55, false, 1.0}}) {
        SCOPED_TRACE(c.frame);
        JourneyPose walker = figure(c.box, 5, c.opacity);
        walker.frame = c.frame;
        walker.blend = c.blend;
        walker.flip = c.flip;
        const QImage drawn = drawOne(painter, walker);
        QImage expected = drawOne(shadows, walker);
        {
            const int next = (c.frame + 1) % 16;
            QPainter canvas(&expected);
            wholeFigures.paint(canvas, atlas.image(),
                               {c.frame, c.blend, atlas.frameRect(c.box, c.frame), atlas.frameRect(c.box, next),
                                c.opacity, c.flip, c.box.center().x(), atlas.figureBounds(c.frame),
                                atlas.figureBounds(next)});
        }
        EXPECT_GT(differingPixels(drawn, drawOne(shadows, walker)), 1000) << "the walker is drawn";
        EXPECT_EQ(differingPixels(drawn, expected), 0);
    }
}

// The list drawn entry by entry, each walker, obstacle or range target over everything before it and under
// everything after it: what paint must give, whichever of them it holds back to draw after nearer pictures.
QImage paintEntryByEntry(const JourneyModel &model, QSizeF size)
{
    QImage image = test::clearCanvas(size);
    JourneyWorldPainter painter(model);
    QPainter canvas(&image);
    canvas.setClipRect(QRectF(QPointF(0, 0), size));
    for (const JourneyPoseEntry &entry : model.journeyPoses(size))
        painter.drawEntry(canvas, size, entry);
    painter.drawQueued(canvas);
    return image;
}

// paint draws the figures it draws through the painter after the pictures queued behind and beside them, and the
// queue first where a nearer picture covers one of them, a round's walkers as one crowd, and leaves out what lies
// wholly behind the opaque middles of nearer pictures: the same pixels as the list drawn in its order. Runs where
// pictures nearer than a figure both cover it and keep clear of it, and where some stand wholly in front of others;
// the range's flags and the port's gulls and cables, drawn over everything, are left out of the comparison.
TEST(JourneyWorldPainter, figuresDrawnThroughThePainterKeepTheirPlaceAmongThePictures)
{
    const QSizeF size = journeySceneSize;
    int coveredLater = 0, clearLater = 0, whollyBehind = 0;
    for (const JourneyKind kind : {JourneyKind::garage, JourneyKind::night, JourneyKind::range, JourneyKind::port}) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 23);
        startJourney(model);
        JourneyWorldPainter painter(model);
        for (int step = 0; step < 60 && !model.completedAt(); ++step) {
            runJourneyUntil(model, model.elapsed() + 0.41);
            QImage painted = test::clearCanvas(size);
            {
                QPainter canvas(&painted);
                painter.paint(canvas, size);
            }
            QImage expected = paintEntryByEntry(model, size);
            std::vector<QRect> overlay;
            for (const JourneyWorldPainter::Flag &flag : painter.rangeFlags(size)) {
                const double half = flag.poleWidth / 2;
                overlay.push_back(
                    covering(QRectF(flag.pole.p1(), flag.pole.p2()).normalized().adjusted(-half, 0, half, 0)));
                overlay.push_back(covering(flag.flag.boundingRect()));
            }
            if (kind == JourneyKind::port) {
                for (const QLineF &cable : painter.craneCables(size))
                    overlay.push_back(covering(QRectF(cable.p1(), cable.p2()).normalized()));
                for (const QPainterPath &gull : JourneyWorldPainter::gulls(model.elapsed(), size))
                    overlay.push_back(covering(gull.boundingRect()));
            }
            for (const QRect &drawn : overlay) {
                QPainter(&painted).fillRect(drawn, Qt::black);
                QPainter(&expected).fillRect(drawn, Qt::black);
            }
            ASSERT_EQ(differingPixels(painted, expected), 0) << "at " << model.elapsed() << " s";

            const std::vector<JourneyPoseEntry> entries = model.journeyPoses(size);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const PatrolPose &figure = journeyPoseBase(entries[i]);
                if (!std::holds_alternative<JourneyObstacle>(entries[i]) && !patrolPoseLook(figure).walker)
                    continue;
                for (std::size_t j = i + 1; j < entries.size(); ++j) {
                    const PatrolPose &nearer = journeyPoseBase(entries[j]);
                    if (std::holds_alternative<JourneyObstacle>(entries[j]) || patrolPoseLook(nearer).walker
                        || PatrolWorldPainter::offScene(nearer, size))
                        continue;
                    ++(nearer.rect.intersects(figure.rect) ? coveredLater : clearLater);
                }
            }
            // Anything with its shadow well inside the opaque middle of a nearer picture (the test pictures are
            // opaque over their whole bounds).
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const QRectF &r = journeyPoseBase(entries[i]).rect;
                const QRectF reach = r.adjusted(-0.4 * r.width() - 8, -8, 0.4 * r.width() + 8, 0.1 * r.height() + 8);
                for (std::size_t j = i + 1; j < entries.size(); ++j) {
                    const PatrolPose &nearer = journeyPoseBase(entries[j]);
                    const QRectF &n = nearer.rect;
                    if (!std::holds_alternative<JourneyObstacle>(entries[j]) && !patrolPoseLook(nearer).walker
                        && n.adjusted(0.05 * n.width(), 0.05 * n.height(), -0.05 * n.width(), -0.1 * n.height())
                               .contains(reach)) {
                        ++whollyBehind;
                        break;
                    }
                }
            }
        }
    }
    EXPECT_GT(coveredLater, 0);
    EXPECT_GT(clearLater, 0);
    EXPECT_GT(whollyBehind, 0);
}

// The garage's light flickers between 2.3 % and 4.7 % black with the run time, the night lies under one blue tint
// and the storm under its grey-blue one; the other routes lay no veil of the host's.
TEST(JourneyWorldPainter, theStormTheGarageAndTheNightGiveTheirTintToTheHost)
{
    for (const JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 21);
        startJourney(model);
        JourneyWorldPainter painter(model);
        std::set<int> alphas;
        for (int step = 0; step < 40; ++step) {
            runJourneyUntil(model, model.elapsed() + 0.1);
            const std::optional<QColor> veil = painter.veil();
            if (kind == JourneyKind::garage) {
                ASSERT_TRUE(veil);
                EXPECT_EQ(veil->rgb(), qRgb(0, 0, 0));
                EXPECT_NEAR(veil->alphaF(), 0.035, 0.0121);
                alphas.insert(veil->alpha());
            } else if (kind == JourneyKind::night) {
                ASSERT_TRUE(veil);
                EXPECT_EQ(veil->rgba(), JourneyWorldPainter::nightTint);
            } else if (kind == JourneyKind::storm) {
                ASSERT_TRUE(veil);
                EXPECT_EQ(veil->rgba(), JourneyWorldPainter::stormTint);
            } else {
                EXPECT_FALSE(veil);
            }
        }
        if (kind == JourneyKind::garage)
            EXPECT_GT(alphas.size(), 3u) << "the light flickers";
    }
}

} // namespace
} // namespace velkor
