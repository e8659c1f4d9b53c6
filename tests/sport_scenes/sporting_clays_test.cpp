/*
 * Checks the sporting clay scene from its model, through single clays, to the painted picture. The
 * model tests start a session by signal, step it until enough clays have been launched, and
 * compare kinds, flight times and labels with fixed values. The clay tests read position, size and
 * outline at chosen moments of a flight; positions come as fractions of the scene and are scaled
 * to pixels here. The painter tests render a model in a known state, with a loader that returns a
 * made-up launcher picture or fails, and then look at the pixels. Fixed seeds make the random
 * draws repeat from run to run.
 */
#include "clay_range/clay_assets.h"
#include "clay_range/clay_targets_painter.h"
#include "sport_scenes/sporting_clay.h"
#include "sport_scenes/sporting_model.h"
#include "sport_scenes/sporting_painter.h"

#include "sport_scenes/sport_model_support.h"
#include "support/painted_area_checks.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace velkor {
namespace {

using test::paintWith;
using test::sportView;

constexpr double frame = 1.0 / 60.0;

// reset() has to come before beginOnSignal(): it leaves the model waiting for the signal that the
// second call gives. A test that resets the returned model again, to turn motion off, must give
// the signal again too, unless it wants no clay to fly.
std::unique_ptr<SportingModel> liveSportingModel(ClaySettings settings, std::uint32_t seed = 4)
{
    auto model = std::make_unique<SportingModel>(settings, seed);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    return model;
}

// Sets just the direction and leaves count, speed and the rest at their defaults. With
// ClayDirection::random this alone does not fix the programme; those tests also reset the model
// with motion off.
ClaySettings fixedProgramme(ClayDirection direction)
{
    ClaySettings settings;
    settings.direction = direction;
    return settings;
}

// The cast is unchecked and relies on the model's list holding SportingClay objects. The index
// counts launches from zero, so the clay must already have been launched. The reference points
// into the model and must not outlive it.
const SportingClay &clayAt(const SportingModel &model, int index)
{
    return static_cast<const SportingClay &>(*model.clays()[static_cast<std::size_t>(index)]);
}

// Runs the model until the wanted number of clays is up, so some callers use it just to reach a
// launch and drop the result. It stops on the frame that launches the last of them, at the very
// start of that clay's flight. The count must not exceed what the session launches, because that
// many clays are read afterwards.
std::vector<int> kindsOfFirst(SportingModel &model, int count)
{
    // The cap of 100000 frames, about 28 minutes of scene time, ends the loop should the launches
    // stop early.
    for (int i = 0; i < 100000 && model.launched() < count; ++i)
        model.advance(sportView, frame);
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i)
        kinds.push_back(clayAt(model, i).kind());
    return kinds;
}

// Good for sportView alone, which is 1280 × 720: (0.5, 0.335) becomes (640, 241.2). A test that
// paints at other sizes has to scale by its own size.
QPointF pixels(QPointF fraction)
{
    return {fraction.x() * sportView.width(), fraction.y() * sportView.height()};
}

TEST(SportingModel, aFixedProgrammeTakesTheKindFromTheDirection)
{
    struct Row {
        const char *name;
        ClayDirection direction;
        // The length of this list also decides how many clays the row launches.
        std::vector<int> kinds;
    };
    // The random row expects five clays, one more than there are kinds, so that the step from 3
    // back to 0 is seen.
    const Row rows[] = {
        {"right crosses from the left launcher", ClayDirection::right, {0, 0, 0}},
        {"left crosses from the right launcher", ClayDirection::left, {1, 1, 1}},
        {"away is the high arc", ClayDirection::away, {2, 2, 2}},
        {"random repeats the four kinds", ClayDirection::random, {0, 1, 2, 3, 0}},
    };
    for (const Row &row : rows) {
        ClaySettings settings = fixedProgramme(row.direction);
        auto model = liveSportingModel(settings);
        // A random direction turns random trajectories on; the fixed programme is motion off.
        model->reset({.awaitSignal = true, .demonstration = false, .motion = false});
        model->beginOnSignal();
        EXPECT_EQ(kindsOfFirst(*model, static_cast<int>(row.kinds.size())), row.kinds) << row.name;
    }
}

TEST(SportingModel, theHighArcOfAFixedAwayProgrammeRisesStraightUp)
{
    auto model = liveSportingModel(fixedProgramme(ClayDirection::away));
    kindsOfFirst(*model, 1);
    const SportingClay &clay = clayAt(*model, 0);
    // No sideways speed is what holds x at 0.5 at the start, the top and the end.
    EXPECT_EQ(clay.vx(), 0);
    const QPointF start = clay.position(sportView, clay.launch());
    // With u as the flown part of the flight, the lift 1.55u − 1.45u² peaks at u = 1.55 / 2.9 ≈
    // 0.534, so 0.53 of the 3.8 s flight, 2.014 s, is close to the top. There y is 0.77 − 0.8215 +
    // 0.4073 − 0.0348 ≈ 0.321, the last term being the pair offset.
    const QPointF top = clay.position(sportView, clay.launch() + 0.53 * 3.8);
    // At the end u is 1 and the sine is 0, so the pair offset has gone and y is 0.77 − 1.55 + 1.45
    // = 0.67.
    const QPointF end = clay.position(sportView, clay.flightEnd());
    EXPECT_DOUBLE_EQ(start.x(), 0.5);
    EXPECT_DOUBLE_EQ(top.x(), 0.5);
    EXPECT_NEAR(start.y(), 0.77, 1e-12);
    // About 0.36 H at its top, lifted a little more as the first clay of a would-be pair.
    EXPECT_NEAR(top.y(), 0.77 - 1.55 * 0.53 + 1.45 * 0.53 * 0.53 - 0.035 * std::sin(0.53 * std::numbers::pi), 1e-12);
    EXPECT_NEAR(end.y(), 0.67, 1e-12);
}

TEST(SportingModel, randomTrajectoriesDrawEveryKindAfterTheFlightDraws)
{
    // Same seed, same kinds: the kind is one more draw of the model's generator.
    auto first = liveSportingModel(ClaySettings{}, 11);
    auto second = liveSportingModel(ClaySettings{}, 11);
    // With motion off the kinds would not be drawn at random, and two equal lists would say
    // nothing about the seed.
    ASSERT_TRUE(first->motion());
    const std::vector<int> kinds = kindsOfFirst(*first, 24);
    EXPECT_EQ(kindsOfFirst(*second, 24), kinds);
    // The set drops order and repeats and leaves which kinds came up. Twenty-four draws are enough
    // with seed 11; another seed, or another order of draws in the model, may need more.
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()), (std::set<int>{0, 1, 2, 3}));
    // The high arc drifts by the drawn sideways speed.
    for (int i = 0; i < 24; ++i) {
        const SportingClay &clay = clayAt(*first, i);
        // A high arc without sideways speed stays at 0.5 and would show no drift, so it is passed
        // over along with the other kinds.
        if (clay.kind() == 2 && clay.vx() != 0) {
            // One second into the flight the drift is 0.35 × vx of the width; a vx of 0.2 would
            // give x = 0.57.
            const double x = clay.position(sportView, clay.launch() + 1).x();
            EXPECT_NEAR(x, 0.5 + 0.35 * clay.vx() * 1.0, 1e-12);
        }
    }
}

TEST(SportingClay, crossingClayIsOnItsArcAndShrinks)
{
    auto model = liveSportingModel(fixedProgramme(ClayDirection::right));
    kindsOfFirst(*model, 1);
    const SportingClay &clay = clayAt(*model, 0);
    ASSERT_EQ(clay.kind(), 0);
    // Halfway through the 3.8 s flight the clay is at mid-width, 0.5 × 1280 = 640, and at 0.335 of
    // the height, 0.335 × 720 = 241.2.
    const double t = clay.launch() + 1.9;
    const QPointF at = pixels(clay.position(sportView, t));
    EXPECT_NEAR(at.x(), 640, 1e-9);
    EXPECT_NEAR(at.y(), 241.2, 1e-9);
    // Halfway to 65 % the size factor is 1 − 0.35 × 0.5 = 0.825, and 0.825 × 0.026 × 720 = 15.444
    // pixels.
    EXPECT_NEAR(clay.radius(sportView, t, 1), 15.444, 1e-9);
    // 65 % of its launch size at the end of the flight, and no smaller after it.
    const double launchSize = clay.radius(sportView, clay.launch(), 1);
    EXPECT_NEAR(clay.radius(sportView, clay.flightEnd(), 1), 0.65 * launchSize, 1e-9);
    EXPECT_NEAR(clay.radius(sportView, clay.flightEnd() + 2, 1), 0.65 * launchSize, 1e-9);
}

// The index alone sets the two clays apart: an even one is offset up by 0.035 of the height, an
// odd one down. Both are launched at time 0, so 1.9 is the middle of the flight, where the offset
// is greatest: y is 0.415 against 0.485, about 50 pixels apart at 720.
TEST(SportingClay, pairsFlyApartVertically)
{
    const SportingClay even(0, 0, 0, 0, 1, 1);
    const SportingClay odd(1, 0, 0, 0, 1, 1);
    const double middle = 1.9;
    EXPECT_NEAR(even.position(sportView, middle).y(), 0.75 - 0.30 - 0.035, 1e-12);
    EXPECT_NEAR(odd.position(sportView, middle).y(), 0.75 - 0.30 + 0.035, 1e-12);
    EXPECT_NEAR(even.position(sportView, middle).x(), 0.5, 1e-12);
}

// Without motion the random direction gives the kinds in turn, so clay 3 is the rabbit and clay 1
// a crossing clay to compare with. The last check bounds the hops: y grows downwards, so the
// rabbit may not rise above 0.78 − 0.018 − 0.035 = 0.727 of the height.
TEST(SportingClay, theRabbitKeepsItsSizeSpinsAndIsHitInsideACircle)
{
    auto model = liveSportingModel(fixedProgramme(ClayDirection::random));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = false});
    model->beginOnSignal();
    kindsOfFirst(*model, 4);
    const SportingClay &rabbit = clayAt(*model, 3);
    const SportingClay &crossing = clayAt(*model, 1);
    ASSERT_EQ(rabbit.kind(), SportingClay::rabbit);

    // This is 18.72 pixels, the size the rabbit must keep from launch to the end of its flight.
    const double r = 0.026 * 720;
    for (const double flown : {0.0, 1.0, 3.0, 3.8})
        EXPECT_NEAR(rabbit.radius(sportView, rabbit.launch() + flown, 1), r, 1e-9) << flown;
    EXPECT_NEAR(rabbit.tilt(rabbit.launch() + 0.5), 5.0, 1e-12);
    EXPECT_EQ(rabbit.aspectRatio(), 1.0);
    EXPECT_EQ(crossing.aspectRatio(), 0.42);

    // A point 0.8 r straight above the centre, in the rabbit's frame for any spin: in the circle, but outside the
    // flat ellipse of a crossing clay of the same size.
    const double t = rabbit.launch() + 0.95;
    const QPointF centre = pixels(rabbit.position(sportView, t));
    // 0.8 r is 14.98 pixels. The circle reaches 18.72, so the shot hits; an ellipse flattened to
    // 0.42 reaches 7.86 above its centre, so the same shot misses.
    const QPointF above = centre - QPointF(0, 0.8 * r);
    EXPECT_TRUE(rabbit.contains(above, sportView, t, 1));
    EXPECT_FALSE(rabbit.contains(centre - QPointF(0, 1.05 * r), sportView, t, 1));
    // Same index and launch time as the rabbit, but kind 0. It is tested at its launch, before it
    // starts to shrink, so that shape and not size makes the difference.
    const SportingClay flat(3, rabbit.launch(), 0, 0, 1, 0);
    const QPointF flatCentre = pixels(flat.position(sportView, flat.launch()));
    EXPECT_FALSE(flat.contains(flatCentre - QPointF(0, 0.8 * r), sportView, flat.launch(), 1));
    EXPECT_TRUE(flat.contains(flatCentre, sportView, flat.launch(), 1));

    // Rolling along the ground with small hops.
    for (const double flown : {0.0, 0.7, 1.9, 3.1})
        EXPECT_GE(rabbit.position(sportView, rabbit.launch() + flown).y(), 0.78 - 0.018 - 0.035 - 1e-12);
}

TEST(SportingModel, aClayNotHitEscapesThreePointEightOverSpeedAfterItsLaunch)
{
    // Speed shortens the flight: 3.8 s at 1.0 and 2.375 s at 1.6.
    for (const double speed : {1.0, 1.6}) {
        ClaySettings settings = fixedProgramme(ClayDirection::right);
        settings.count = 2;
        settings.speed = speed;
        auto model = liveSportingModel(settings);
        kindsOfFirst(*model, 1);
        const SportingClay &clay = clayAt(*model, 0);
        const double escapeAt = clay.launch() + 3.8 / speed;
        EXPECT_DOUBLE_EQ(clay.flightEnd(), escapeAt);
        // The end of the flight is exclusive: a moment before it the clay is still active, at that
        // very time it has escaped.
        EXPECT_TRUE(clay.active(escapeAt - 1e-6));
        EXPECT_TRUE(clay.escaped(escapeAt));

        // The two-clay session ends with the last clay's flight, exactly.
        for (int i = 0; i < 100000 && !model->completedAt(); ++i)
            model->advance(sportView, frame);
        ASSERT_TRUE(model->completedAt());
        // The first launch comes at 0.65 s, the second 3.0 s later whatever the speed, and then
        // one flight follows: 7.45 s and 6.025 s. The second value falls between two frames of
        // 1/60 s, so the clock has to stop at the end itself and not at the next frame.
        EXPECT_NEAR(model->elapsed(), 0.65 + 3.0 + 3.8 / speed, 1e-9) << speed;
        EXPECT_EQ(model->escaped(), 2);
        EXPECT_EQ(model->outcome(), QStringLiteral("target_limit"));
    }
}

TEST(SportingModel, aShotBreaksTheClayItHitsAndTheSnapshotNamesTheScene)
{
    auto model = liveSportingModel(fixedProgramme(ClayDirection::left));
    for (int i = 0; i < 120; ++i) // 0.65 s launch, then 1.35 s of flight
        model->advance(sportView, frame);
    ASSERT_EQ(model->launched(), 1);
    const SportingClay &clay = clayAt(*model, 0);
    const QPointF at = pixels(clay.position(sportView, model->elapsed()));
    // The miss goes first, while the clay is still whole. At 40 pixels it is more than two clay
    // radii below the centre; it returns no index and leaves the clay for the next shot, which
    // returns 0.
    EXPECT_EQ(model->shoot(at + QPointF(0, 40), sportView), std::nullopt);
    EXPECT_EQ(model->shoot(at, sportView), 0);
    EXPECT_EQ(model->cleared(), 1);

    EXPECT_EQ(model->sceneName(), QStringLiteral("Sporting Clays"));
    const QString label = model->modeLabel();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Sporting / loty poprzeczne, wysoki łuk i zając / 25 rzutek")))
        << label.toStdString();
    // Past its own prefix the label must match what a plain ClayModel says for the same settings,
    // so a change in that model's wording has to show up here as well.
    EXPECT_EQ(label, QStringLiteral("Sporting / loty poprzeczne, wysoki łuk i zając / ")
                         + ClayModel(fixedProgramme(ClayDirection::left)).modeLabel());
    const ArenaSession session = model->snapshot(true);
    EXPECT_EQ(session.sceneName(), QStringLiteral("Sporting Clays"));
    EXPECT_EQ(session.modeLabel(), label);
}

// The painter's tests.

QImage fakeLauncher()
{
    // Blue with a red left half, to see the mirroring.
    QImage image(56, 40, QImage::Format_ARGB32_Premultiplied);
    // The whole picture is filled first and the left half painted over. At 56 × 40 its aspect is
    // 1.4, the same as the launcher's 90.72 × 64.8 place, so it fills that place with no empty
    // margin.
    image.fill(QColor(20, 60, 200));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 28, 40), QColor(200, 30, 30));
    return image;
}

// Asks for full opacity, so a blended edge pixel fails and the sample has to lie inside the clay.
// The limits are loose enough for shading, while the blue limit rules out pale colours.
bool isClayOrange(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > 170 && qGreen(pixel) > 50 && qGreen(pixel) < 200
        && qBlue(pixel) < 90;
}

TEST(SportingPainter, threeLaunchersStandOnTheShoreTheRightOneMirrored)
{
    ClayAssets pictures([](const QString &asset) {
        return asset == ClayAssets::launcherAsset() ? fakeLauncher() : QImage();
    });
    // The picture must have arrived before the first paint, or there would be no launcher to
    // sample.
    test::await(pictures.loadLauncher());
    auto model = liveSportingModel(fixedProgramme(ClayDirection::right));
    SportingPainter painter(*model, &pictures);
    const QImage image = paintWith(painter);

    const QColor red(200, 30, 30);
    const QColor blue(20, 60, 200);
    for (int k = 0; k < 3; ++k) {
        const QRectF rect = SportingPainter::launcherRect(sportView, k);
        // s = 64.8: 90.72 × 64.8 centred at 0.8 H; the picture fills the height and keeps its aspect.
        EXPECT_NEAR(rect.center().y(), 576, 1e-9);
        EXPECT_NEAR(rect.width(), 90.72, 1e-9);
        // The launcher is 45.36 pixels wide on each side of its centre, so 20 pixels off lands
        // well inside one coloured half.
        const QPoint left = (rect.center() - QPointF(20, 0)).toPoint();
        const QPoint right = (rect.center() + QPointF(20, 0)).toPoint();
        // Launcher 2 is the right one; mirroring puts its blue half on the left.
        const bool mirrored = k == 2;
        EXPECT_TRUE(test::colorNear(test::pixelAt(image, left), mirrored ? blue : red)) << k;
        EXPECT_TRUE(test::colorNear(test::pixelAt(image, right), mirrored ? red : blue)) << k;
        // The soft shadow reaches below the bottom edge.
        EXPECT_GT(qAlpha(image.pixel((rect.center() + QPointF(0, rect.height() / 2 + 3)).toPoint())), 0) << k;
    }
    test::saveScreenshot(image, QStringLiteral("sporting_painter_launchers"));
}

// The launchers are kept once drawn: a painter that kept them for one size draws them for the next as a painter
// new to it does, and a launcher picture that loads after the first paint is drawn at once.
TEST(SportingPainter, keptLaunchersFollowTheSizeAndThePicture)
{
    // Atomic, since the loader may read it on another thread than the test. It is declared before
    // the assets whose loader refers to it, so it is destroyed after them.
    std::atomic<bool> missing{true};
    ClayAssets pictures([&missing](const QString &asset) {
        if (missing || asset != ClayAssets::launcherAsset())
            throw std::runtime_error("missing");
        return fakeLauncher();
    });
    auto model = liveSportingModel(fixedProgramme(ClayDirection::right));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = false}); // no clay flies
    SportingPainter kept(*model, &pictures);
    // Painting once with no picture gives this painter the chance to keep an empty result, which
    // it must give up when the picture arrives.
    const QImage without = paintWith(kept);
    missing = false;
    test::await(pictures.loadLauncher());
    // The first size comes round again, so launchers kept for 1920 × 1080 must not be reused for
    // the smaller scene.
    for (const QSizeF size : {sportView, QSizeF(1920, 1080), sportView}) {
        SportingPainter fresh(*model, &pictures);
        const QImage image = paintWith(kept, size);
        EXPECT_EQ(image, paintWith(fresh, size)) << size.width();
        // The picture-less image was painted at this size; at another size the two would differ in
        // any case.
        if (size == sportView)
            EXPECT_NE(image, without);
    }
}

TEST(SportingPainter, withoutTheLauncherPictureClaysGrassAndRipplesAreStillDrawn)
{
    ClayAssets nothing([](const QString &) -> QImage { throw std::runtime_error("missing"); });
    ClaySettings settings = fixedProgramme(ClayDirection::random);
    auto model = liveSportingModel(settings);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = false});
    model->beginOnSignal();
    kindsOfFirst(*model, 4); // the rabbit has just been launched
    // One step of a whole second takes the rabbit away from its launch point and well into its
    // flight.
    model->advance(sportView, 1.0);
    SportingPainter painter(*model, &nothing);
    const QImage image = paintWith(painter);

    // Nothing where a launcher would stand.
    EXPECT_EQ(qAlpha(image.pixel(SportingPainter::launcherRect(sportView, 1).center().toPoint())), 0);

    const double t = model->elapsed();
    for (int i = 0; i < model->launched(); ++i) {
        const SportingClay &clay = clayAt(*model, i);
        // Clays launched earlier may have ended their flight and are then no longer drawn at their
        // position.
        if (!clay.active(t))
            continue;
        EXPECT_TRUE(isClayOrange(image.pixel(pixels(clay.position(sportView, t)).toPoint()))) << i;
    }
    // The rabbit's soft shadow lies on the ground under it.
    const SportingClay &rabbit = clayAt(*model, 3);
    ASSERT_TRUE(rabbit.active(t));
    const double r = rabbit.radius(sportView, t, 1);
    // This point is about 1.17 r from the centre, outside the rabbit's circle, so what is found
    // there is the shadow and not the clay.
    const QPointF under = pixels(rabbit.position(sportView, t)) + QPointF(0.6 * r, r);
    EXPECT_GT(qAlpha(image.pixel(under.toPoint())), 0);
    EXPECT_LT(qRed(image.pixel(under.toPoint())), 20);

    // Ripple 0 from 0.12 W at 0.6 H, pale and faint.
    const QRgb ripple = image.pixel(QPoint(qRound(0.12 * 1280) + 5, 432));
    EXPECT_GT(qAlpha(ripple), 0);
    EXPECT_LT(qAlpha(ripple), 60);
    // Grass along the bottom.
    int grass = 0;
    // Blades leave gaps, so the row 20 pixels above the bottom edge is counted as a whole instead
    // of sampling one place.
    for (int x = 0; x < 1280; ++x)
        grass += qAlpha(image.pixel(x, 700)) > 0 ? 1 : 0;
    EXPECT_GT(grass, 20);
    test::saveScreenshot(image, QStringLiteral("sporting_painter_no_launcher"));
}

// The host repaints (and recolours) only where the sporting painter says it draws: a pixel drawn outside would be
// left stale on the projector. Checked over a random programme (rabbits rolling with their shadows, broken clays'
// fragments) with the launchers on the shore and the ripples swaying.
TEST(SportingPainter, drawsOnlyWhereItSaysItDraws)
{
    ClayAssets pictures([](const QString &asset) {
        return asset == ClayAssets::launcherAsset() ? fakeLauncher() : QImage();
    });
    test::await(pictures.loadLauncher());
    for (const QSizeF size : {QSizeF(1920, 1080), sportView}) {
        // Without motion, seed 4's fourth clay is a rabbit.
        auto model = liveSportingModel(fixedProgramme(ClayDirection::random));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = false});
        model->beginOnSignal();
        SportingPainter painter(*model, &pictures);
        // Without a rabbit in the run the shadow's part of the painted area would go untested, so
        // its appearance is checked at the end.
        bool rabbit = false;
        // 1200 frames, 20 seconds of scene time for each size.
        for (int k = 0; k < 60 * 20; ++k) {
            model->advance(size, frame);
            const double t = model->elapsed();
            for (const auto &flying : model->clays()) {
                const auto *clay = static_cast<const SportingClay *>(flying.get());
                rabbit = rabbit || (clay->kind() == SportingClay::rabbit && clay->active(t));
                // Clays 1, 4 and so on are shot 0.4 s into their flight to produce fragments; clay
                // 3, the first rabbit, is left to roll.
                if (clay->index() % 3 == 1 && clay->active(t) && t - clay->launch() > 0.4) {
                    const QPointF at = clay->position(size, t);
                    model->shoot(QPointF(at.x() * size.width(), at.y() * size.height()), size);
                }
            }
            // Painting is costly, so one frame in 30 is checked, every half second of scene time.
            if (k % 30 != 0)
                continue;
            const QImage image = paintWith(painter, size);
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            // Without this limit a painter that named the whole screen would pass the next check
            // and spare the host no work. At 1280 × 720 the limit is 552960 pixels.
            EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                << "a part of the screen, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "at " << t << " s, " << size.width() << " wide";
        }
        EXPECT_TRUE(rabbit) << "a rabbit rolled";
    }
}

TEST(SportingPainter, ripplesSwayWithTheSceneClock)
{
    ClayAssets nothing([](const QString &) -> QImage { throw std::runtime_error("missing"); });
    auto model = liveSportingModel(fixedProgramme(ClayDirection::right));
    SportingPainter painter(*model, &nothing);
    const QImage before = paintWith(painter);
    model->advance(sportView, 0.3); // before the first launch: only the clock moves
    const QImage after = paintWith(painter);
    // Rows 425 to 482. The ripples lie between 0.6 and 0.663 of the height, rows 432 to 477, so
    // the band holds them with a little room to spare.
    const QRect lake(0, qRound(0.59 * 720), 1280, qRound(0.08 * 720));
    EXPECT_NE(before.copy(lake), after.copy(lake));
}

// The ripples drawn at once give the pixels of drawing them line by line over the grass, on wide and narrow scenes
// at one and two device pixels a pixel.
TEST(SportingPainter, theRipplesGiveThePixelsOfTheirLinesDrawnOneByOne)
{
    ClayAssets nothing([](const QString &) -> QImage { throw std::runtime_error("missing"); });
    auto model = liveSportingModel(fixedProgramme(ClayDirection::right));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = false}); // the clock moves, no clay flies
    SportingPainter painter(*model, &nothing);
    QColor ripple(0xC8, 0xF4, 0xF6);
    ripple.setAlphaF(0.14f);
    for (const QSizeF size : {QSizeF(1920, 1080), sportView, QSizeF(640, 360)}) {
        for (const double ratio : {1.0, 2.0}) {
            // The model is shared by all sizes and ratios, so these steps add up: the clock reads
            // 0, 0.3 and 8.2 in the first round and goes on from there in the next.
            for (const double advance : {0.0, 0.3, 7.9}) {
                model->advance(size, advance);
                QImage drawn((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                // With the ratio set, both painters work in scene units while the image holds
                // twice the pixels each way at ratio 2.
                drawn.setDevicePixelRatio(ratio);
                drawn.fill(QColor(20, 50, 70));
                // Copied before anything is painted, so both images start from the same opaque
                // ground and the faint lines blend with equal colours.
                QImage reference = drawn;
                {
                    QPainter p(&drawn);
                    painter.paint(p, size);
                    QPainter r(&reference);
                    r.setRenderHint(QPainter::Antialiasing);
                    // Grass goes under the ripples: the lines are translucent, so the other order
                    // would blend to different pixels where they meet.
                    ClayTargetsPainter::grass(r, size, model->clock());
                    r.setPen(QPen(ripple, 0.7));
                    for (int i = 0; i < SportingPainter::rippleCount; ++i) {
                        const double x0 = (std::fmod(0.039 * i, 0.75) + 0.12) * size.width();
                        const double y = (0.6 + 0.021 * (i % 4)) * size.height();
                        r.drawLine(QPointF(x0, y), QPointF(x0 + 18 + 8 * std::sin(0.5 * model->clock() + i), y));
                    }
                }
                ASSERT_EQ(drawn, reference) << size.width() << " wide at " << ratio << ", clock " << model->clock();
            }
        }
    }
}

} // namespace
} // namespace velkor
