// The projection stage wired to a home state the way the home screen wires it: edit-mode gestures change the
// state's targets through its own operations, taps while running become the run's shots, and the stage decodes
// each target picture once.
#include "home/home_stage_view_wiring.h"

#include "home/home_run_control.h"
#include "home_run_fixture.h"
#include "stage_view/projection_stage_view.h"
#include "support/widget_probe.h"
#include "targets/target_picture_cache.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor::test {
namespace {

class HomeStageWiringTest : public HomeRunFixture {
protected:
    void SetUp() override
    {
        stage = std::make_unique<ProjectionStageView>(projectionStageCallbacks(*state), nullptr,
                                                      &services.calibration);
        QObject::connect(state.get(), &TrainerHomeState::changed, stage.get(),
                         [this] { stage->refresh(projectionStageData(*state)); });
        QObject::connect(&state->runControl(), &HomeConcern::changed, stage.get(),
                         [this] { stage->refresh(projectionStageData(*state)); });
        stage->resize(1280, 720);
        stage->refresh(projectionStageData(*state));
        stage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    }
    void TearDown() override { stage.reset(); }

    QPoint onStage(QPointF scenePoint) const
    {
        return QPointF(scenePoint.x() * stage->width(), scenePoint.y() * stage->height()).toPoint();
    }
    // A left-button drag from `from` by `steps` moves of `by`, with the modifiers each move carries.
    void drag(QPoint from, QPoint by, int steps, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(stage.get(), Qt::LeftButton, modifiers, from);
        QPoint at = from;
        for (int i = 0; i < steps; ++i) {
            at += by;
            QTest::mouseEvent(QTest::MouseMove, stage.get(), Qt::NoButton, modifiers, at);
        }
        QTest::mouseRelease(stage.get(), Qt::LeftButton, modifiers, at);
    }

    std::unique_ptr<ProjectionStageView> stage;
};

TEST_F(HomeStageWiringTest, editModeDragsMoveAndStepTheStatesTargetsAndTapsSelect)
{
    state->openPanelFromCenter(PanelSectionId::builder);
    settle();
    ASSERT_TRUE(stage->editMode());
    const int startDistance = builder().stageTargets.at(0).distanceIndex;
    const QPoint first = onStage(builder().stageTargets.at(0).position);

    // A 100 px Shift drag downwards: two steps farther, the position kept.
    drag(first, {0, 10}, 10, Qt::ShiftModifier);
    EXPECT_EQ(builder().stageTargets.at(0).distanceIndex, startDistance + 2);
    EXPECT_EQ(builder().stageTargets.at(0).position, QPointF(0.3, 0.5));
    EXPECT_EQ(builder().selectedTargetIndex, 0);

    // A plain drag moves it by as much as the pointer.
    drag(first, {16, 9}, 8, Qt::NoModifier);
    EXPECT_NEAR(builder().stageTargets.at(0).position.x(), 0.3 + 128.0 / 1280, 1e-9);
    EXPECT_NEAR(builder().stageTargets.at(0).position.y(), 0.5 + 72.0 / 720, 1e-9);
    EXPECT_EQ(builder().stageTargets.at(0).distanceIndex, startDistance + 2);

    // A tap on the other target selects it and changes nothing else.
    const QList<StageTargetInstance> before = builder().stageTargets;
    QTest::mouseClick(stage.get(), Qt::LeftButton, Qt::NoModifier, onStage(before.at(1).position));
    EXPECT_EQ(builder().selectedTargetIndex, 1);
    EXPECT_EQ(builder().stageTargets, before);
    EXPECT_FALSE(run().running) << "no tap rule ran under the target";
}

TEST_F(HomeStageWiringTest, outsideEditModeTargetsTakeNoGestureAndTapsWhileRunningAreShots)
{
    startLive();
    ASSERT_FALSE(stage->editMode());
    const QList<StageTargetInstance> placed = builder().stageTargets;

    // Beside the targets: a miss; on the first target: a hit on it. A drag over a target moves nothing.
    test::clickThroughWindow(*stage, onStage({0.45, 0.3}));
    settle();
    drag(onStage(placed.at(0).position), {0, 10}, 10, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(run().shotRows.size(), 2);
    EXPECT_FALSE(run().shotRows.at(1).isHit);
    EXPECT_TRUE(run().shotRows.at(0).isHit);
    EXPECT_EQ(run().shotRows.at(0).stageTargetIndex, 0);
    EXPECT_EQ(builder().stageTargets, placed);

    // The top band is no shot (there the click opens the top bar's stage menu); the control bar's corner stops
    // the run.
    test::clickThroughWindow(*stage, {640, 40});
    settle();
    EXPECT_EQ(run().shotRows.size(), 2);
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    test::clickThroughWindow(*stage, {1280 - 30, 720 - 30});
    settle();
    EXPECT_FALSE(run().running);
}

TEST_F(HomeStageWiringTest, theStageDecodesEachTargetPictureOnce)
{
    TargetTypeDefinition photo = targetTypeOfKind(TargetKind::customImage);
    photo.name = QStringLiteral("photo");
    photo.imageSource = QStringLiteral(":/no-such-picture.png");
    library().targetTypes.append(photo);
    const int photoType = static_cast<int>(library().targetTypes.size()) - 1;
    builder().stageTargets = {target(photoType, {0.3, 0.5}), target(photoType, {0.6, 0.5})};
    stage->refresh(projectionStageData(*state));

    // Every tick with a new hit redraws the kept targets; none decodes the picture again.
    for (int tick = 0; tick < 5; ++tick) {
        ProjectionStageView::Data data = projectionStageData(*state);
        data.inputs.visibleTargetIndexes = {0, 1};
        ShotRow hit;
        hit.number = tick + 1;
        hit.isHit = true;
        hit.stageTargetIndex = tick % 2;
        hit.localPoint = {0.1 * tick, 0.5};
        data.inputs.shotRows.prepend(hit);
        stage->refresh(data);
        (void)test::renderWidget(*stage);
    }
    EXPECT_EQ(stage->targetPictures().decodedCount(), 1);
}

} // namespace
} // namespace velkor::test
