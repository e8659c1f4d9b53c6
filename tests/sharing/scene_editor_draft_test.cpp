// The scene editor's draft: duplicates, removals and paths keep their limits, values from elsewhere stay until
// changed, and the result is the stage with only the edited parts changed.

#include "sharing/scene_editor_draft.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this through the namespace of its argument. QString is in the global namespace,
// so the function must be there too and not inside velkor.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace velkor {
namespace {

StageTargetInstance targetAt(double x, double y = 0.5)
{
    StageTargetInstance target;
    target.position = QPointF(x, y);
    return target;
}

// Fills name, category and background with values the editor has no setters for, so the final
// comparison notices if one is lost. Instructions are left out on purpose of the fallback to the
// description.
StageConfiguration stageWith(QList<StageTargetInstance> targets)
{
    StageConfiguration stage;
    stage.name = QStringLiteral("Poranek");
    stage.description = QStringLiteral("Dwa cele na 15 m");
    stage.category = QStringLiteral("IPSC");
    stage.backgroundIndex = 3;
    stage.targets = std::move(targets);
    return stage;
}

// A copy goes 0.06 to the right of the selected target, but no further than 0.94, and becomes the
// selection.
TEST(SceneEditorDraft, duplicateGoesRightWithinTheStageIsAppendedAndSelectedUpToAHundred)
{
    SceneEditorDraft draft(stageWith({targetAt(0.92), targetAt(0.3)}), 0);
    draft.duplicateSelected();
    ASSERT_EQ(draft.targets().size(), 3);
    EXPECT_EQ(draft.selected(), 2);
    // 0.92 + 0.06 would be 0.98, so the copy stops at 0.94.
    EXPECT_DOUBLE_EQ(draft.targets()[2].position.x(), 0.94);
    EXPECT_DOUBLE_EQ(draft.targets()[2].position.y(), 0.5);
    // Back to the original at 0.3; its copy is appended at the end and lands at 0.36.
    draft.select(1);
    draft.duplicateSelected();
    EXPECT_DOUBLE_EQ(draft.targets().last().position.x(), 0.36);

    // Ends only because canDuplicate turns false at the limit. The extra call after the loop must
    // then change nothing.
    while (draft.canDuplicate())
        draft.duplicateSelected();
    EXPECT_EQ(draft.targets().size(), SceneEditorDraft::maxTargets);
    draft.duplicateSelected();
    EXPECT_EQ(draft.targets().size(), SceneEditorDraft::maxTargets);
}

TEST(SceneEditorDraft, removingKeepsOneTargetAndClampsTheSelection)
{
    SceneEditorDraft draft(stageWith({targetAt(0.1), targetAt(0.2), targetAt(0.3)}), 9);
    EXPECT_EQ(draft.selected(), 2); // a selection past the list starts at the last target
    // Removing the last of three targets leaves index 2 without a target, so the selection falls
    // back to 1.
    draft.removeSelected();
    EXPECT_EQ(draft.selected(), 1);
    EXPECT_DOUBLE_EQ(draft.selectedTarget().position.x(), 0.2);
    draft.select(0);
    // Removing the first target keeps index 0, which now means the target that followed it, the
    // one at 0.2.
    draft.removeSelected();
    EXPECT_EQ(draft.selected(), 0);
    EXPECT_DOUBLE_EQ(draft.selectedTarget().position.x(), 0.2);
    EXPECT_FALSE(draft.canRemove());
    // With one target left the call is ignored, so the stage never becomes empty.
    draft.removeSelected();
    EXPECT_EQ(draft.targets().size(), 1);
}

TEST(SceneEditorDraft, ownPathStartsRightOfTheTargetAndHoldsOneToSixteenWaypoints)
{
    SceneEditorDraft draft(stageWith({targetAt(0.9, 0.4)}), 0);
    // A target without its own path has no waypoint list to add to.
    EXPECT_FALSE(draft.canAddWaypoint());
    draft.setOwnMotion(true);
    ASSERT_TRUE(draft.selectedTarget().motion);
    // A copy, so the starting values can be checked apart from the later edits.
    const SceneTargetMotion path = *draft.selectedTarget().motion;
    // The first waypoint lies 0.2 to the right at the same height, held to 0.94: 0.9 + 0.2 = 1.1
    // becomes 0.94.
    EXPECT_EQ(path.waypoints, (QList<QPointF>{QPointF(0.94, 0.4)}));
    EXPECT_EQ(path.seconds, 4);
    EXPECT_EQ(path.delay, 0);
    EXPECT_TRUE(path.loop);
    EXPECT_TRUE(path.pingPong);
    EXPECT_FALSE(draft.canRemoveWaypoint());

    // Moved before the others are added, so that copies of this point differ from the starting
    // height of 0.4.
    draft.setWaypointY(0, 0.7);
    while (draft.canAddWaypoint())
        draft.addWaypoint();
    const QList<QPointF> points = draft.selectedTarget().motion->waypoints;
    ASSERT_EQ(points.size(), SceneEditorDraft::maxWaypoints);
    EXPECT_EQ(points.last(), QPointF(0.94, 0.7)); // each new point is a copy of the last
    // Changes the sixteenth point alone. After the removal the last point is again at 0.94, which
    // shows that the changed one was dropped.
    draft.setWaypointX(15, 0.2);
    draft.removeLastWaypoint();
    EXPECT_EQ(draft.selectedTarget().motion->waypoints.size(), 15);
    EXPECT_EQ(draft.selectedTarget().motion->waypoints.last(), QPointF(0.94, 0.7));

    draft.setPathSeconds(12.5);
    draft.setPathLoop(false);
    // Path times keep their fractions, unlike the par, exposure and appearance times, which are
    // rounded.
    EXPECT_EQ(draft.selectedTarget().motion->seconds, 12.5);
    EXPECT_FALSE(draft.selectedTarget().motion->loop);
    draft.setOwnMotion(false);
    EXPECT_FALSE(draft.selectedTarget().motion);
}

TEST(SceneEditorDraft, valuesFromElsewhereStayUntilChangedAndChangedTimesAreWholeSeconds)
{
    StageConfiguration stage = stageWith({targetAt(0.5)});
    stage.parTimeSeconds = 420;
    stage.targets[0].exposureSeconds = 2.5;
    SceneEditorDraft draft(stage, 0);
    draft.setTimedTargets(true);
    // Editing one field must not round or limit the others: 420 and 2.5 have to come through as
    // they were.
    draft.setPositionX(0.4);
    EXPECT_EQ(draft.result(QString()).parTimeSeconds, 420);
    EXPECT_EQ(draft.result(QString()).targets[0].exposureSeconds, 2.5);

    // Setters round to the nearest whole second: 120.4 gives 120, 7.6 gives 8 and 3.2 gives 3.
    draft.setParTime(120.4);
    draft.setExposure(7.6);
    draft.setAppearAt(3.2);
    EXPECT_EQ(draft.result(QString()).parTimeSeconds, 120);
    EXPECT_EQ(draft.selectedTarget().exposureSeconds, 8);
    EXPECT_EQ(draft.selectedTarget().appearAtSeconds, 3);
}

TEST(SceneEditorDraft, resultTrimsTheTaskTextAndChangesOnlyTheEditedParts)
{
    StageConfiguration stage = stageWith({targetAt(0.5)});
    SceneEditorDraft draft(stage, 0);
    EXPECT_EQ(draft.initialInstructions(), "Dwa cele na 15 m"); // no instructions: the description

    draft.setReactionMode(QStringLiteral("sequence"));
    draft.setMissReaction(QStringLiteral("endOnMiss"));
    draft.setTimedTargets(true);
    draft.setDistanceIndex(4);
    draft.setWidthScale(2);
    // Blanks and line breaks are trimmed at both ends of the text.
    const StageConfiguration result = draft.result(QStringLiteral("  Najpierw lewy, potem prawy.\n\n "));
    EXPECT_EQ(result.instructions, "Najpierw lewy, potem prawy.");
    EXPECT_EQ(result.reactionMode, "sequence");
    EXPECT_EQ(result.missReaction, "endOnMiss");
    EXPECT_TRUE(result.timedTargets);
    EXPECT_EQ(result.targets[0].distanceIndex, 4);
    EXPECT_EQ(result.targets[0].widthScale, 2);

    // Puts the edited fields back and compares the whole stage, so a change to any other compared
    // field fails without being listed here.
    StageConfiguration untouched = result;
    untouched.instructions = stage.instructions;
    untouched.reactionMode = stage.reactionMode;
    untouched.missReaction = stage.missReaction;
    untouched.timedTargets = stage.timedTargets;
    untouched.targets = stage.targets;
    EXPECT_EQ(untouched, stage); // name, description, category, background and the rest as they were

    // Instructions of the stage's own take precedence over the description.
    StageConfiguration withText = stage;
    withText.instructions = QStringLiteral("Własna instrukcja");
    EXPECT_EQ(SceneEditorDraft(withText, 0).initialInstructions(), "Własna instrukcja");
}

} // namespace
} // namespace velkor
