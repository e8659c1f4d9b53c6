#include "dynamic_sport/dynamic_sport_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velkor;

namespace {

const QSizeF view(1280, 720);

// A model that lets a test put every target back to the start of its rise while the run takes shots.
class RisingModel : public DynamicSportModel {
public:
    void raiseAgain() { m_revealStart = m_clock; }
};

// A live run whose targets are all up: started on the signal, `runTime` seconds in.
void startLiveRun(DynamicSportModel &model, bool motion, double runTime = 0)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
    if (runTime > 0)
        model.advance(view, runTime);
}

} // namespace

TEST(DynamicSportGeometry, staticLayoutStandsFaceOnInTwoRows)
{
    DynamicSportModel model;
    startLiveRun(model, false, 3.0);
    const double xs[] = {0.19, 0.29, 0.46, 0.55, 0.72, 0.85};
    for (int i = 0; i < 6; ++i) {
        const QPointF c = model.center(i, view);
        EXPECT_NEAR(c.x(), xs[i] * view.width(), 1e-9) << i;
        EXPECT_NEAR(c.y(), (i % 2 ? 0.64 : 0.46) * view.height(), 1e-9) << i;
        EXPECT_EQ(model.facing(i), 1) << i;
        EXPECT_EQ(model.angle(i), 0) << i;
        EXPECT_EQ(model.targetAt(c, view), i) << "every centre hits its own target";
    }
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Statyczne"));
    EXPECT_DOUBLE_EQ(model.targetHeight(view), 136.8); // 0.19 H is below 0.14 W
}

// Nothing moves while the run waits for its signal or in the lead-in; everything freezes at completion.
TEST(DynamicSportGeometry, motionFollowsTheRunTimeOnly)
{
    DynamicSportModel model;
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.advance(view, 2.0);
    EXPECT_EQ(model.motionTime(), 0);
    const QPointF resting = model.center(4, view);
    model.beginOnSignal();
    model.advance(view, 1.0);
    EXPECT_DOUBLE_EQ(model.motionTime(), 1.0);
    EXPECT_NE(model.center(4, view), resting);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Sekwencja dynamiczna"));

    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(model.shoot(model.center(i, view), view), i);
    ASSERT_TRUE(model.completedAt());
    const QPointF frozen = model.center(2, view);
    const double facing = model.facing(0);
    model.advance(view, 1.5);
    EXPECT_EQ(model.center(2, view), frozen);
    EXPECT_EQ(model.facing(0), facing);
}

// The cover stops every shot, also where nothing stands behind it; beside the cover the travelling target that it
// hides in part still scores.
TEST(DynamicSportHits, theCoverStopsShotsAndTheVisiblePartStillHits)
{
    DynamicSportModel model;
    // sin(1.3 t + 5) = −1: target 5 at the left end of its travel, its centre behind the cover.
    const double t = (3 * std::numbers::pi / 2 - 5 + 2 * std::numbers::pi) / 1.3;
    startLiveRun(model, true, t);
    const QRectF cover = model.cover(view);
    const QPointF c5 = model.center(5, view);
    ASSERT_NEAR(c5.x(), 0.785 * view.width(), 1e-6);
    ASSERT_TRUE(cover.contains(c5));

    EXPECT_EQ(model.targetAt(c5, view), std::nullopt) << "the part behind the cover";
    EXPECT_EQ(model.targetAt(QPointF(cover.center().x(), cover.top() + 4), view), std::nullopt)
        << "the cover with nothing behind it";
    const QPointF beside(cover.right() + 4, c5.y());
    EXPECT_EQ(model.targetAt(beside, view), 5);
    EXPECT_EQ(model.shoot(c5, view), std::nullopt);
    EXPECT_EQ(model.shoot(beside, view), 5);
}

// Edge-on, a turning target is a strip 0.22 of its width: inside it a shot hits, just beside it one misses.
TEST(DynamicSportHits, anEdgeOnTurningTargetStillOffersItsStrip)
{
    DynamicSportModel model;
    const double t = std::numbers::pi / 1.45; // cos(1.45 t + 1.8 · 0) = −1
    startLiveRun(model, true, t);
    EXPECT_NEAR(model.facing(0), 0.22, 1e-9);
    const QPointF c = model.center(0, view);
    const double h = model.targetHeight(view);
    const double halfStrip = 0.32 * h * 0.22;
    EXPECT_EQ(model.targetAt(c + QPointF(halfStrip - 1, 0), view), 0);
    EXPECT_EQ(model.targetAt(c + QPointF(halfStrip + 1, 0), view), std::nullopt);
    EXPECT_EQ(model.targetAt(c + QPointF(0.3 * h, 0), view), std::nullopt) << "where the face-on target would be";
}

TEST(DynamicSportHits, aRisingTargetCannotBeHitAndAHitOneSinksAndFlattens)
{
    RisingModel model;
    startLiveRun(model, false, 0.5);
    model.raiseAgain();
    model.advance(view, 0.3);
    EXPECT_EQ(model.targetAt(model.center(0, view), view), std::nullopt) << "target 0 is still rising";
    model.advance(view, 1.0);
    ASSERT_EQ(model.shoot(model.center(0, view), view), 0);

    const QRectF standing = model.outline(1, view).boundingRect();
    model.advance(view, 0.325);
    const QRectF sinking = model.outline(0, view).boundingRect();
    EXPECT_NEAR(sinking.height(), standing.height() * (1 - 0.9 * 0.5), 1e-6);
    EXPECT_GT(sinking.center().y(), model.center(0, view).y()) << "it sinks while it flattens";
    EXPECT_EQ(model.targetAt(model.center(0, view), view), std::nullopt) << "a fallen target takes no second hit";
    model.advance(view, 0.4);
    EXPECT_EQ(model.fall(0), 1);
    EXPECT_NEAR(model.outline(0, view).boundingRect().height(), standing.height() * 0.1, 1e-6);
}

// The demonstration knocks the targets down in the order 0, 2, 4, 1, 3, 5 and never shoots into the cover: when
// target 5 is due (4.32 s into the run) its centre is behind the cover, so the shot waits.
TEST(DynamicSportDemonstration, waitsWhileItsTargetIsBehindTheCover)
{
    DynamicSportModel model;
    model.reset({.demonstration = true, .motion = true});
    for (int frame = 0; frame < 60 * 30 && !model.completedAt(); ++frame)
        model.advance(view, 1.0 / 60);
    ASSERT_TRUE(model.completedAt());
    const std::vector<ArenaShot> &shots = model.shots();
    ASSERT_EQ(shots.size(), 6u);
    const int order[] = {0, 2, 4, 1, 3, 5};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(shots[k].target, order[k]);
        EXPECT_EQ(shots[k].source, QStringLiteral("demo"));
        EXPECT_GE(shots[k].time, (k + 1) * 0.72 - 1e-9);
    }
    EXPECT_GT(shots[5].time, 6 * 0.72 + 0.1) << "target 5 was waited for";
}
