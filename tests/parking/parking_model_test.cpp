/*
 * Drives the car park model through whole runs without a window: a test advances scene time in
 * steps, fires at points and reads back shots, markers and state. A run is set up by `reset`,
 * waits, and takes the shooter's shots after `beginOnSignal`; it ends with the eighth shot or at
 * its time limit. The opponent follows a schedule drawn at random beforehand, and seeded
 * generators make it repeatable. Pedestrians are tested before the opponent, so a figure in front
 * takes the shot. Pictures of known size let the tests work out the expected points and sizes by
 * hand.
 */
#include "parking/parking_model.h"

#include "parking/parking_test_pictures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace velkor {
namespace {

using test::parkingFrameStep;
using test::parkingScene;
// NaN compares false with every number, so a plain range check can let it slip through; the tests
// pass it in on purpose.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The same seed gives the same schedule, so a test that searches for a moment finds the same one
// on each run.
std::unique_ptr<ParkingModel> makeModel(bool vehicleEscape = false, std::uint32_t seed = 7)
{
    const ParkingAssets assets = test::testParkingAssets(vehicleEscape);
    return std::make_unique<ParkingModel>(assets.walkerMasks, vehicleEscape, assets.opponentMask, std::mt19937(seed));
}

// A live run that takes the shooter's shots from its first moment.
void startRun(ParkingModel &model, bool motion = true)
{
    // `reset` alone leaves the run waiting, and shots are refused until `beginOnSignal`.
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
}

// A point of the opponent's opaque body on the present board.
QPointF opponentPoint(const ParkingModel &model, double u = 0.5, double v = 0.4)
{
    const QRectF b = model.board(parkingScene);
    return {b.left() + u * b.width(), b.top() + v * b.height()};
}

// Advances until `done` holds, at most `seconds` of scene time.
template <typename Done>
bool advanceUntil(ParkingModel &model, Done done, double seconds = 40)
{
    // The condition is tested before each step, so one that already holds costs no scene time, and
    // once more after the last step. The default of 40 s is longer than either variant's limit.
    for (double run = 0; run < seconds; run += parkingFrameStep) {
        if (done())
            return true;
        model.advance(parkingScene, parkingFrameStep);
    }
    return done();
}

// The opponent fully shown with no pedestrian in front of the board's body point.
bool clearShot(const ParkingModel &model)
{
    // Only the default body point is checked; a pedestrian may still cover another part of the
    // board.
    return model.visibility() >= ParkingModel::fullyShown && !model.personAt(opponentPoint(model), parkingScene);
}

TEST(ParkingModel, theScheduleFollowsItsDrawsAndNeverRepeatsAPlaceTwiceRunning)
{
    // Durations are drawn from `shortest` up to, but not including, `longest`.
    struct Variant {
        bool vehicleEscape;
        double limit;
        double shortest;
        double longest;
    };
    bool returnedAfterOne = false;
    for (const Variant variant : {Variant{true, 24, 1.0, 1.7}, Variant{false, 35, 1.3, 2.2}}) {
        // Forty seeds, because a single schedule could keep these bounds by luck.
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            auto model = makeModel(variant.vehicleEscape, seed);
            EXPECT_EQ(model->timeLimit(), variant.limit);
            const std::vector<ParkingExposure> &plan = model->exposures();
            ASSERT_FALSE(plan.empty());
            EXPECT_EQ(plan.front().start, 0.0);
            for (std::size_t i = 0; i < plan.size(); ++i) {
                const ParkingExposure &e = plan[i];
                SCOPED_TRACE(testing::Message() << "seed " << seed << " exposure " << i);
                ASSERT_GE(e.slot, 0);
                ASSERT_LT(e.slot, 6);
                EXPECT_GE(e.duration, variant.shortest);
                EXPECT_LT(e.duration, variant.longest);
                // The place is shifted a little around the centre of its slot, by at most 0.0125
                // of the scene width.
                EXPECT_NEAR(e.x, ParkingModel::slotCentres[std::size_t(e.slot)], 0.0125);
                EXPECT_GE(e.ground, 0.74);
                EXPECT_LT(e.ground, 0.785);
                EXPECT_GE(e.height, 0.39);
                EXPECT_LT(e.height, 0.435);
                // Appearances may be planned up to 3 s beyond the limit, so before 27 s in the
                // variant of 24 s and before 38 s in the other.
                EXPECT_LT(e.start, variant.limit + 3);
                if (i == 0)
                    continue;
                const ParkingExposure &before = plan[i - 1];
                EXPECT_NE(e.slot, before.slot);
                const double gap = e.start - before.start - before.duration;
                // The gap comes from subtracting sums of doubles, so the bounds allow for a tiny
                // rounding error.
                EXPECT_GE(gap, 0.18 - 1e-12);
                EXPECT_LT(gap, 0.40 + 1e-12);
                // Only an immediate repeat is ruled out: a place may come back after one other,
                // and at least one seed has to show that.
                if (i >= 2 && plan[i - 2].slot == e.slot)
                    returnedAfterOne = true;
            }
            // The plan reaches past the limit: the appearance after the last would begin 3 s after it or later.
            const ParkingExposure &last = plan.back();
            EXPECT_GT(last.start + last.duration + 0.4, variant.limit + 3);
        }
    }
    EXPECT_TRUE(returnedAfterOne);

    // A reset draws a new plan from the same generator.
    auto model = makeModel(false, 3);
    const std::vector<ParkingExposure> first = model->exposures();
    model->reset();
    ASSERT_FALSE(model->exposures().empty());
    EXPECT_NE(model->exposures().front().duration, first.front().duration);
}

TEST(ParkingModel, theOpponentStandsWhileTheRunAwaitsItsSignalThenRisesAndDropsOverAFifthOfASecondEach)
{
    auto model = makeModel();
    model->reset({.awaitSignal = true, .demonstration = false, .motion = true});
    EXPECT_EQ(model->appearance(), 0);
    EXPECT_EQ(model->visibility(), 1.0);
    EXPECT_EQ(model->targetAt(opponentPoint(*model), parkingScene), std::nullopt); // shown, but not a target yet
    EXPECT_EQ(model->shoot(opponentPoint(*model), parkingScene), std::nullopt);
    EXPECT_TRUE(model->shots().empty());

    model->beginOnSignal();
    EXPECT_EQ(model->visibility(), 0.0); // it rises again from the start
    const ParkingExposure first = model->exposures()[0];
    model->advance(parkingScene, 0.06);
    // The rise takes 0.12 s, so after 0.06 s half of it is done.
    EXPECT_NEAR(model->visibility(), 0.5, 1e-9);
    model->advance(parkingScene, 0.5);
    EXPECT_EQ(model->visibility(), 1.0);
    EXPECT_EQ(model->activeTarget(), first.slot);
    // 0.56 s have passed already, so this stops 0.03 s before the end, where 0.03 / 0.12 leaves a
    // visibility of 0.25.
    model->advance(parkingScene, first.duration - 0.56 - 0.03);
    EXPECT_NEAR(model->visibility(), 0.25, 1e-9);
    // Goes 0.02 s past the end. The shortest gap is 0.18 s, so the next appearance hasn't begun
    // and the index stays at 0.
    model->advance(parkingScene, 0.05);
    EXPECT_EQ(model->appearance(), 0);
    EXPECT_EQ(model->visibility(), 0.0); // between two appearances
    EXPECT_GT(model->phase(), model->exposure());
}

TEST(ParkingModel, aHitScoresFiveAndHidesTheOpponentSoASecondShotOnTheSameAppearanceMisses)
{
    auto model = makeModel();
    // The pedestrians stand still here, so nobody walks in front of the body point between the two
    // shots.
    startRun(*model, false);
    ASSERT_TRUE(advanceUntil(*model, [&] { return clearShot(*model); }));
    const int appearance = model->appearance();
    const QPointF point = opponentPoint(*model);
    EXPECT_EQ(model->targetAt(point, parkingScene), model->activeTarget());
    // The gap between the legs is no hit.
    const QRectF b = model->board(parkingScene);
    // Pixel (20, 65) of the 40 × 80 test figure, as fractions 0.5 and 0.8125 of the board; the
    // figure is transparent there.
    const QPointF gap(b.left() + 20.0 / 40 * b.width(), b.top() + 65.0 / 80 * b.height());
    EXPECT_EQ(model->targetAt(gap, parkingScene), std::nullopt);

    EXPECT_EQ(model->shoot(point, parkingScene), model->activeTarget());
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_EQ(model->shots()[0].points, 5);
    EXPECT_FALSE(model->shots()[0].noShoot);
    EXPECT_TRUE(model->markers().empty()); // a hit leaves no marker
    EXPECT_EQ(model->hitAppearance(), appearance);
    EXPECT_EQ(model->visibility(), 0.0);
    EXPECT_EQ(model->cleared(), 1);
    EXPECT_EQ(model->hudResult(), QStringLiteral("5 pkt"));

    model->advance(parkingScene, parkingFrameStep);
    // The second shot proves something only if the same appearance is still running one frame
    // later.
    ASSERT_EQ(model->appearance(), appearance);
    EXPECT_EQ(model->shoot(point, parkingScene), std::nullopt);
    ASSERT_EQ(model->shots().size(), 2u);
    EXPECT_EQ(model->shots()[1].target, std::nullopt);
    ASSERT_EQ(model->markers().size(), 1u);
    EXPECT_FALSE(model->markers()[0].hit);
    EXPECT_EQ(model->markers()[0].point, point);

    // The next appearance is shown again.
    ASSERT_TRUE(advanceUntil(*model, [&] { return model->appearance() > appearance; }));
    // Longer than the rise of 0.12 s and much shorter than the shortest appearance, so the
    // opponent is fully up.
    model->advance(parkingScene, 0.2);
    EXPECT_EQ(model->visibility(), 1.0);
}

TEST(ParkingModel, aPedestrianInFrontOfTheOpponentTakesTheShotAsANoShoot)
{
    auto model = makeModel(false, 11);
    startRun(*model, true);
    // Walk the run until a pedestrian covers an opaque point of the fully shown opponent.
    std::optional<QPointF> covered;
    ASSERT_TRUE(advanceUntil(*model, [&] {
        if (model->visibility() < ParkingModel::fullyShown)
            return false;
        // Tries a grid of points 0.05 apart and keeps the first that lies both on the opponent's
        // opaque body and on a pedestrian. The loop conditions end the search once one is found.
        for (double u = 0.05; u < 1 && !covered; u += 0.05) {
            for (double v = 0.05; v < 1 && !covered; v += 0.05) {
                const QPointF point = opponentPoint(*model, u, v);
                const QRectF b = model->board(parkingScene);
                if (model->opponentMask().contains(u, v) && model->personAt(point, parkingScene)
                    && b.contains(point))
                    covered = point;
            }
        }
        return covered.has_value();
    }));
    // The point is on the opponent's body, yet the pedestrian in front comes first.
    EXPECT_EQ(model->targetAt(*covered, parkingScene), std::nullopt);
    EXPECT_EQ(model->shoot(*covered, parkingScene), std::nullopt);
    ASSERT_EQ(model->shots().size(), 1u);
    const ArenaShot &shot = model->shots()[0];
    EXPECT_TRUE(shot.noShoot);
    EXPECT_EQ(shot.points, 0);
    EXPECT_EQ(shot.target, std::nullopt);
    EXPECT_TRUE(model->markers().empty());
    EXPECT_EQ(model->hitAppearance(), -1); // the opponent stays
    // The shot itself carries 0 points; the penalty of 10 appears in the total that the snapshot
    // works out.
    EXPECT_EQ(model->snapshot().totalPoints(), -10);
    EXPECT_EQ(model->hudResult(), QStringLiteral("-10 pkt"));
}

TEST(ParkingModel, aShotWhileTheOpponentFadesIsAPlainMissWithAMarker)
{
    auto model = makeModel();
    startRun(*model, false);
    ASSERT_TRUE(advanceUntil(*model, [&] { return clearShot(*model); }));
    // Into the last 0.12 s of the appearance.
    model->advance(parkingScene, model->exposure() - model->phase() - 0.05);
    ASSERT_GT(model->visibility(), 0);
    ASSERT_LT(model->visibility(), ParkingModel::fullyShown);
    const QPointF point = opponentPoint(*model);
    // A pedestrian at this point would make the shot a no-shoot instead of a plain miss.
    ASSERT_FALSE(model->personAt(point, parkingScene));
    EXPECT_EQ(model->shoot(point, parkingScene), std::nullopt);
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_FALSE(model->shots()[0].noShoot);
    ASSERT_EQ(model->markers().size(), 1u);
    EXPECT_FALSE(model->markers()[0].hit);
    EXPECT_EQ(model->hitAppearance(), -1);
}

TEST(ParkingModel, theEighthShotCompletesTheRunAtItsClockAndANinthIsRefused)
{
    auto model = makeModel();
    startRun(*model);
    const QPointF empty(1279, 2); // sky: no opponent, no pedestrian
    // Eight shots take 2.4 s, far below the limit of 35 s, so it is the shots that end the run and
    // not the clock.
    for (int i = 1; i <= 8; ++i) {
        model->advance(parkingScene, 0.3);
        model->shoot(empty, parkingScene);
        EXPECT_EQ(model->shots().back().number, i);
    }
    ASSERT_TRUE(model->completedAt().has_value());
    EXPECT_EQ(*model->completedAt(), model->clock());
    // The split is the time since the shot before.
    EXPECT_EQ(model->shots().back().split, std::optional<double>(model->shots()[7].time - model->shots()[6].time));
    EXPECT_EQ(model->shoot(empty, parkingScene), std::nullopt);
    EXPECT_EQ(model->shots().size(), 8u);
    EXPECT_EQ(model->snapshot().status(), QStringLiteral("complete"));
}

TEST(ParkingModel, withoutShotsARunEndsExactlyAtItsLimitWhateverTheFrameStep)
{
    struct Case {
        bool vehicleEscape;
        double step;
        double limit;
    };
    // The steps are chosen so that some overshoot: with 3.3 s the eleventh step reaches 36.3 s,
    // and with 5.0 s the fifth reaches 25 s. The end must still be recorded at 35 s and 24 s.
    for (const Case c : {Case{false, parkingFrameStep, 35}, Case{false, 0.7, 35}, Case{false, 3.3, 35},
                         Case{true, parkingFrameStep, 24}, Case{true, 5.0, 24}}) {
        SCOPED_TRACE(testing::Message() << "escape " << c.vehicleEscape << " step " << c.step);
        auto model = makeModel(c.vehicleEscape);
        startRun(*model);
        // The limit counts from the start of the run, which need not be zero on the model's clock.
        const double start = model->runStart();
        while (!model->completedAt())
            model->advance(parkingScene, c.step);
        EXPECT_DOUBLE_EQ(*model->completedAt(), start + c.limit);
        EXPECT_DOUBLE_EQ(model->elapsed(), c.limit);
        EXPECT_TRUE(model->shots().empty());
    }
}

TEST(ParkingModel, aNonFiniteFrameTimeOrShotPointChangesNothing)
{
    auto model = makeModel();
    startRun(*model, false);
    ASSERT_TRUE(advanceUntil(*model, [&] { return clearShot(*model); }));
    const double clock = model->clock();
    // Listens from here on, so any change signal sent for a refused input is counted.
    QSignalSpy changes(model.get(), &ArenaModel::changed);
    for (double dt : {nan, infinity, -infinity, 0.0, -1.0})
        model->advance(parkingScene, dt);
    EXPECT_EQ(model->clock(), clock);
    EXPECT_EQ(changes.count(), 0);

    // The middle point has a valid x on the opponent, so the y must be checked as well.
    for (const QPointF point : {QPointF(nan, 300), QPointF(opponentPoint(*model).x(), nan), QPointF(infinity, 300)}) {
        EXPECT_EQ(model->shoot(point, parkingScene), std::nullopt);
        EXPECT_EQ(model->targetAt(point, parkingScene), std::nullopt);
        EXPECT_FALSE(model->personAt(point, parkingScene));
    }
    EXPECT_TRUE(model->shots().empty());
    EXPECT_TRUE(model->markers().empty());
    EXPECT_EQ(changes.count(), 0);

    // The run still scores and is stored in a readable form.
    model->shoot(opponentPoint(*model), parkingScene);
    // JSON has no number for NaN or infinity, so a bad value that had got into the run would not
    // survive this round trip.
    const ArenaSession stored = ArenaSession::fromJson(model->snapshot().toJson());
    EXPECT_EQ(stored.shots().size(), 1u);
    EXPECT_EQ(stored.sceneName(), QStringLiteral("Auto Sytuacyjne"));
    EXPECT_EQ(stored.scoringMode(), QStringLiteral("decision"));
    EXPECT_EQ(stored.modeLabel(), QStringLiteral("Parking dzienny / piesi stoją"));
    EXPECT_EQ(stored.goalCount(), 8);
}

TEST(ParkingModel, standingPedestriansHoldTheirFramesAndWalkingOnesCrossTheScene)
{
    auto model = makeModel();
    startRun(*model, false);
    model->advance(parkingScene, 3.0);
    const std::array<PedestrianPose, 3> still = model->people(parkingScene);
    struct Expected {
        int frame;
        double blend;
        int sprite;
        bool flip;
        double height;
        double feet;
    };
    // Height and feet are fractions of the scene height: 0.46 × 720 gives a figure 331.2 high,
    // standing at 0.86 × 720 = 619.2.
    const std::array<Expected, 3> expected{{{0, 0.0, 0, false, 0.46, 0.86},
                                            {7, 0.2727, 1, true, 0.55, 0.93},
                                            {9, 0.6, 0, false, 0.43, 0.8}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(still[i].frame, expected[i].frame);
        EXPECT_NEAR(still[i].blend, expected[i].blend, 1e-4);
        EXPECT_EQ(still[i].sprite, expected[i].sprite);
        EXPECT_EQ(still[i].flip, expected[i].flip);
        EXPECT_DOUBLE_EQ(still[i].rect.height(), expected[i].height * 720);
        EXPECT_DOUBLE_EQ(still[i].rect.bottom(), expected[i].feet * 720);
        EXPECT_DOUBLE_EQ(still[i].rect.width(), still[i].rect.height() / 2); // cells of 32 × 64
    }
    EXPECT_DOUBLE_EQ(still[0].rect.center().x(), 1280 * (0.45 - 0.4));
    model->advance(parkingScene, 2.0);
    // Two more seconds of scene time must not move a standing pedestrian.
    EXPECT_EQ(model->people(parkingScene)[1].rect, still[1].rect);
    EXPECT_EQ(model->modeLabel(), QStringLiteral("Parking dzienny / piesi stoją"));

    // Walking: pedestrian 0 moves right a stride per walk cycle, pedestrian 1 left.
    startRun(*model, true);
    const std::array<PedestrianPose, 3> before = model->people(parkingScene);
    // 1.18 s is one full walk cycle of pedestrian 0, so it is back at the same frame, one stride
    // further on: 0.65 of its height, or 215.28 pixels.
    model->advance(parkingScene, 1.18);
    const std::array<PedestrianPose, 3> after = model->people(parkingScene);
    EXPECT_NEAR(after[0].rect.center().x() - before[0].rect.center().x(), 0.65 * 0.46 * 720, 1e-6);
    EXPECT_EQ(after[0].frame, before[0].frame);
    EXPECT_LT(after[1].rect.center().x(), before[1].rect.center().x());
    EXPECT_EQ(model->modeLabel(), QStringLiteral("Parking dzienny / ruch pieszych"));
}

TEST(ParkingModel, aMirroredPedestrianIsHitWhereItsMirroredFigureIsDrawn)
{
    auto model = makeModel();
    startRun(*model, false);
    // The woman's sheet is opaque from 8/32 to 28/32 of its cell: drawn mirrored, from 4/32 to 24/32.
    const PedestrianPose woman = model->people(parkingScene)[1];
    ASSERT_TRUE(woman.flip);
    // Turns a fraction of the drawn width into a scene point at half the figure's height.
    const auto at = [&](double u) {
        return QPointF(woman.rect.left() + u * woman.rect.width(), woman.rect.top() + 0.5 * woman.rect.height());
    };
    // Mirrored, a drawn fraction u reads the sheet at 1 − u: 5/32 reads 27/32, which is opaque,
    // and 26/32 reads 6/32, which is not. Without the mirroring both answers would be reversed.
    EXPECT_TRUE(model->personAt(at(5.0 / 32), parkingScene));
    EXPECT_FALSE(model->personAt(at(26.0 / 32), parkingScene));
    EXPECT_FALSE(model->personAt(at(0.5 / 32), parkingScene));
    // Above the head.
    EXPECT_FALSE(model->personAt(QPointF(woman.rect.center().x(), woman.rect.top() + 2), parkingScene));
}

TEST(ParkingModel, aLargerTargetScaleGrowsTheBoardAboutItsFeetAndCentre)
{
    auto model = makeModel();
    startRun(*model);
    // At 1280 × 720 the cap on the height is 0.3 × 1280 = 384, above the tallest figure of 0.435 ×
    // 720, so the scene height decides here.
    const QRectF normal = model->board(parkingScene);
    const ParkingExposure &e = model->exposures()[0];
    EXPECT_DOUBLE_EQ(normal.height(), e.height * 720);
    EXPECT_DOUBLE_EQ(normal.width(), normal.height() / 2);
    model->changeTargetScale(1.5);
    const QRectF large = model->board(parkingScene);
    EXPECT_DOUBLE_EQ(large.height(), 1.5 * normal.height());
    // The feet stay on the ground and the centre in place, so a larger figure grows upwards and
    // evenly to both sides.
    EXPECT_DOUBLE_EQ(large.bottom(), normal.bottom());
    EXPECT_DOUBLE_EQ(large.center().x(), normal.center().x());
    // A tall narrow scene caps the figure at 0.3 of its width.
    EXPECT_DOUBLE_EQ(model->board(QSizeF(400, 1000)).height(), 1.5 * 120);
}

TEST(ParkingModel, aDemonstrationShootsTheShownOpponentAndStartsAgainFourSecondsAfterItEnds)
{
    auto model = makeModel(true);
    model->reset(); // the demonstration, with its lead-in
    ASSERT_TRUE(model->demonstration());
    EXPECT_EQ(model->shoot(QPointF(10, 10), parkingScene), std::nullopt); // the shooter's shots wait for START
    // The demonstration fires by itself; nothing in this test shoots for it.
    ASSERT_TRUE(advanceUntil(*model, [&] { return !model->shots().empty(); }, 30));
    EXPECT_EQ(model->shots()[0].source, QStringLiteral("demo"));
    ASSERT_TRUE(advanceUntil(*model, [&] { return model->completedAt().has_value(); }, 30));
    // A restart gives the run a new id, which is how the test notices it.
    const QString run = model->id();
    const double ended = *model->completedAt();
    ASSERT_TRUE(advanceUntil(*model, [&] { return model->id() != run; }, 10));
    // The clock runs on through the restart, so the wait can still be measured from the old run's
    // end. Two frames of slack cover the steps on which the end and the restart are noticed.
    EXPECT_GT(model->clock() - ended, 4.0);
    EXPECT_LE(model->clock() - ended, 4.0 + 2 * parkingFrameStep);
    EXPECT_TRUE(model->shots().empty());
    EXPECT_TRUE(model->demonstration());
}

TEST(SilhouetteMask, readsThePixelUnderTheFractionAndNothingElse)
{
    // Ten columns make one column 0.1 wide: 0.95 falls in column 9, which is opaque, and 0.89 in
    // column 8, which is not.
    QImage picture(10, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        picture.setPixel(9, y, qRgba(0, 0, 0, 128)); // only the last column is opaque enough
    // One below the alpha of 128 that counts as opaque, so the case at (0, 0) must be outside.
    picture.setPixel(0, 0, qRgba(0, 0, 0, 127));
    const SilhouetteMask mask(picture);
    struct Case {
        double u;
        double v;
        bool inside;
    };
    // The largest double below 1. It must still read the last pixel, whereas 1 itself is already
    // outside.
    const double justBelowOne = 1 - std::ldexp(1.0, -53);
    for (const Case c : {Case{0.95, 0.5, true}, Case{justBelowOne, justBelowOne, true}, Case{0.89, 0.5, false},
                         Case{0, 0, false}, Case{1, 0.5, false}, Case{0.95, 1, false}, Case{-0.01, 0.5, false},
                         Case{nan, 0.5, false}, Case{0.95, nan, false}, Case{infinity, 0.5, false}}) {
        EXPECT_EQ(mask.contains(c.u, c.v), c.inside) << c.u << ", " << c.v;
    }
    // A mask without a picture contains no point at all.
    EXPECT_FALSE(SilhouetteMask().contains(0.5, 0.5));
}

} // namespace
} // namespace velkor
