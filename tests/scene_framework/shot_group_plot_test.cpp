#include "scene_framework/shot_group_plot_view.h"

#include "statistics_fixtures.h"
#include "support/widget_probe.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

ArenaSession groupOf(const std::vector<std::pair<double, double>> &points, const std::vector<std::optional<int>> &targets = {})
{
    std::vector<double> times;
    for (std::size_t i = 0; i < points.size(); ++i)
        times.push_back(1.0 + static_cast<double>(i));
    std::vector<ArenaShot> shots = test::shotsAt(times, targets.empty() ? std::vector<std::optional<int>>(points.size(), 0) : targets);
    for (std::size_t i = 0; i < points.size(); ++i) {
        shots[i].x = points[i].first;
        shots[i].y = points[i].second;
    }
    return test::sessionOf({.scoringMode = QStringLiteral("rings"), .goalCount = 10, .shots = shots});
}

TEST(ShotGroupPlot, targetEdgeStaysInsideAndWideShotsShrinkTheRings)
{
    const QSizeF canvas(220, 220);
    // All shots inside the target: the edge (radius 1) sits at 1/1.15 of the half side.
    ShotGroupPlot::Frame frame = ShotGroupPlot::frameFor(groupOf({{0.2, -0.3}, {-0.5, 0.9}}), canvas);
    EXPECT_EQ(frame.centre, QPointF(110, 110));
    EXPECT_NEAR(frame.scale, 110 / 1.15, 1e-9);
    EXPECT_NEAR(frame.map(1, 0).x(), 110 + 110 / 1.15, 1e-9);

    // A shot at x = 2 sets the extent: it lands at 1/1.15 of the half side and the rings shrink with it.
    frame = ShotGroupPlot::frameFor(groupOf({{0.1, 0.1}, {2, 0}}), canvas);
    EXPECT_NEAR(frame.extent, 2.3, 1e-12);
    EXPECT_NEAR(frame.map(2, 0).x() - 110, 110 / 1.15, 1e-9);
    EXPECT_NEAR(frame.scale, 110 / 2.3, 1e-9);
    // Negative and vertical offsets count by their size; y grows downwards.
    frame = ShotGroupPlot::frameFor(groupOf({{0, -3}}), canvas);
    EXPECT_NEAR(frame.map(0, -3).y(), 110 - 110 / 1.15, 1e-9);

    // A wide canvas scales by its shorter side.
    frame = ShotGroupPlot::frameFor(groupOf({}), QSizeF(400, 200));
    EXPECT_EQ(frame.centre, QPointF(200, 100));
    EXPECT_NEAR(frame.scale, 100 / 1.15, 1e-9);
}

TEST(ShotGroupPlot, paintsHitsGoldMissesGreyAndTheCentreCross)
{
    // A hit at the centre-right, a miss at the left; their mean sits on the vertical axis.
    ShotGroupPlotView view(groupOf({{0.5, 0.5}, {-0.5, 0.5}}, {0, std::nullopt}));
    QImage image = test::renderWidget(view);
    const ShotGroupPlot::Frame frame = ShotGroupPlot::frameFor(view.session(), QSizeF(220, 220));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, frame.map(0.5, 0.5).toPoint()), QColor(0xE8, 0xBB, 0x69)));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, frame.map(-0.5, 0.5).toPoint()), QColor(0xBB, 0xC7, 0xCD)));
    const QPointF centre = frame.map(0, 0.5);
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, (centre + QPointF(6, 0)).toPoint()), QColor(0x73, 0xD8, 0xC4), 30));
    test::saveScreenshot(image, QStringLiteral("steel_arena_shot_group_plot"));

    // Given another run, it paints that one.
    view.setSession(groupOf({{-0.9, -0.9}}));
    image = test::renderWidget(view);
    const ShotGroupPlot::Frame moved = ShotGroupPlot::frameFor(view.session(), QSizeF(220, 220));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, moved.map(-0.9, -0.9).toPoint()), QColor(0x73, 0xD8, 0xC4), 30))
        << "a single shot is also its group's centre";
    EXPECT_FALSE(test::colorNear(test::pixelAt(image, frame.map(0.5, 0.5).toPoint()), QColor(0xE8, 0xBB, 0x69)));
}

} // namespace
