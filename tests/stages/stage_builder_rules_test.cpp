// The builder's rules on their own: values brought back into range from outside it, the places of added targets,
// and the selected placed target of a list that shrank.

#include "stages/stage_builder_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace velkor {
namespace {

using Ranges = StageBuilderRanges;

TEST(StageBuilderRules, aStepFromOutsideTheRangeLandsInside)
{
    EXPECT_EQ(Ranges::parTimeSeconds.step(120.0, 1.0), 60.0);
    EXPECT_EQ(Ranges::parTimeSeconds.step(0.0, -1.0), 3.0);
    EXPECT_EQ(Ranges::parTimeSeconds.step(std::numeric_limits<double>::infinity(), -1.0), 60.0);
    EXPECT_EQ(Ranges::parTimeSeconds.step(std::numeric_limits<double>::quiet_NaN(), 1.0), 3.0);
    EXPECT_EQ(Ranges::exposureSeconds.step(300.0, -1.0), 120.0);
    EXPECT_EQ(Ranges::motionRepeatCount.step(std::numeric_limits<int>::max(), 1), 20);
    EXPECT_EQ(Ranges::shotLimit.step(std::numeric_limits<int>::min(), -1), 0);
}

TEST(StageBuilderRules, addedTargetsFillRowsOfSixThenStayOnTheFourthRow)
{
    struct Case {
        qsizetype placed;
        QPointF position;
    };
    const Case cases[] = {{0, {0.26, 0.55}},  {1, {0.335, 0.55}}, {2, {0.41, 0.55}}, {3, {0.485, 0.55}},
                          {4, {0.56, 0.55}},  {5, {0.635, 0.55}}, {6, {0.26, 0.65}}, {11, {0.635, 0.65}},
                          {12, {0.26, 0.75}}, {18, {0.26, 0.82}}, {40, {0.56, 0.82}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placed);
        const QPointF position = addedTargetPosition(c.placed);
        EXPECT_NEAR(position.x(), c.position.x(), 1e-12);
        EXPECT_NEAR(position.y(), c.position.y(), 1e-12);
    }
}

TEST(StageBuilderRules, replacingTheSelectedTargetOfAShortListReplacesTheLast)
{
    StageTargetInstance marked;
    marked.exposureSeconds = 7.0;
    QList<StageTargetInstance> targets(3);
    int selected = 7;
    EXPECT_EQ(selectedPlacedTarget(targets, selected), targets[2]);
    replaceSelectedPlacedTarget(targets, selected, marked);
    EXPECT_EQ(targets, (QList<StageTargetInstance>{{}, {}, marked}));
    EXPECT_EQ(selected, 7); // the selection itself is left to the readers' clamp

    QList<StageTargetInstance> none;
    EXPECT_EQ(selectedPlacedTarget(none, 2), StageTargetInstance{});
    replaceSelectedPlacedTarget(none, selected, marked);
    EXPECT_EQ(none, QList<StageTargetInstance>{marked});
    EXPECT_EQ(selected, 0);
}

} // namespace
} // namespace velkor
