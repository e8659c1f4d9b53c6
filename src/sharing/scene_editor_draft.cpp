/*
 * Holds the working copy behind the scene editor and applies its editing rules. Fields of the
 * whole stage are changed in m_draft, while the targets are edited in the separate list m_targets;
 * result() joins the two. Every setter makes a change set with just its own fields and replaces
 * the old value with the copy that copyWith returns. The target setters work on the selected
 * target, which relies on two rules kept throughout: m_targets is never empty and m_selected is a
 * valid index into it.
 */
#include "sharing/scene_editor_draft.h"

#include <algorithm>
#include <cmath>

namespace velkor
{

namespace
{

// A change set with the fields `fill` sets, and no other.
template <typename Changes, typename Fill> Changes changes(Fill fill)
{
    Changes made;
    fill(made);
    return made;
}

} // namespace

// NaN needs its own case: its comparisons are all false, so std::clamp would return it unchanged
// and it would reach the slider's rounding.
double SceneEditorDraft::Range::clamp(double value) const
{
    if (std::isnan(value))
        return minimum;
    return std::clamp(value, minimum, maximum);
}

// The initialisers read m_stage, as the parameter has been moved from. The index is forced into
// the list: with three targets, 7 becomes 2 and -1 becomes 0. A stage without instructions starts
// from its description.
SceneEditorDraft::SceneEditorDraft(StageConfiguration stage, int selectedIndex)
    : m_stage(std::move(stage)), m_draft(m_stage), m_targets(m_stage.targets),
      m_selected(m_targets.isEmpty() ? 0 : std::clamp(selectedIndex, 0, static_cast<int>(m_targets.size()) - 1)),
      m_initialInstructions(m_stage.instructions.isEmpty() ? m_stage.description : m_stage.instructions)
{
    // The editor always works on a target; a stage without one gets the default target to edit.
    if (m_targets.isEmpty())
        m_targets.append(StageTargetInstance{});
}

void SceneEditorDraft::setReactionMode(const QString &mode)
{
    m_draft = m_draft.copyWith(changes<StageConfiguration::Changes>([&](auto &c) { c.reactionMode = mode; }));
}

void SceneEditorDraft::setMissReaction(const QString &reaction)
{
    m_draft = m_draft.copyWith(changes<StageConfiguration::Changes>([&](auto &c) { c.missReaction = reaction; }));
}

void SceneEditorDraft::setTimedTargets(bool on)
{
    m_draft = m_draft.copyWith(changes<StageConfiguration::Changes>([&](auto &c) { c.timedTargets = on; }));
}

// Stored in whole seconds: 29.6 becomes 30.
void SceneEditorDraft::setParTime(double seconds)
{
    m_draft = m_draft.copyWith(
        changes<StageConfiguration::Changes>([&](auto &c) { c.parTimeSeconds = std::round(seconds); }));
}

// The upper bound would be -1 for an empty list, which std::clamp does not allow; the constructor
// and canRemove() have to keep at least one target.
void SceneEditorDraft::select(int index)
{
    m_selected = std::clamp(index, 0, static_cast<int>(m_targets.size()) - 1);
}

void SceneEditorDraft::duplicateSelected()
{
    if (!canDuplicate())
        return;
    const StageTargetInstance &original = selectedTarget();
    // Shifted sideways so that the copy does not hide the original. Near the end of the range the
    // clamp makes the shift smaller.
    const QPointF moved(positionXRange.clamp(original.position.x() + duplicateOffset), original.position.y());
    // `original` must not be used after this append, which may move the list's storage.
    m_targets.append(original.copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.position = moved; })));
    m_selected = static_cast<int>(m_targets.size()) - 1;
}

void SceneEditorDraft::removeSelected()
{
    if (!canRemove())
        return;
    m_targets.removeAt(m_selected);
    // The target that followed moves into the gap and becomes selected. Removing the last of three
    // leaves index 2 with two targets, so the selection falls back to 1.
    m_selected = std::min(m_selected, static_cast<int>(m_targets.size()) - 1);
}

void SceneEditorDraft::changeTarget(const StageTargetInstance &target)
{
    m_targets[m_selected] = target;
}

void SceneEditorDraft::setDistanceIndex(int index)
{
    changeTarget(
        selectedTarget().copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.distanceIndex = index; })));
}

void SceneEditorDraft::setPositionX(double x)
{
    // Position is a single field of the change set, so the other coordinate has to be carried
    // over.
    changeTarget(selectedTarget().copyWith(changes<StageTargetInstance::Changes>(
        [&](auto &c) { c.position = QPointF(x, selectedTarget().position.y()); })));
}

void SceneEditorDraft::setPositionY(double y)
{
    changeTarget(selectedTarget().copyWith(changes<StageTargetInstance::Changes>(
        [&](auto &c) { c.position = QPointF(selectedTarget().position.x(), y); })));
}

void SceneEditorDraft::setWidthScale(double scale)
{
    changeTarget(
        selectedTarget().copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.widthScale = scale; })));
}

void SceneEditorDraft::setHeightScale(double scale)
{
    changeTarget(
        selectedTarget().copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.heightScale = scale; })));
}

void SceneEditorDraft::setAppearAt(double seconds)
{
    changeTarget(selectedTarget().copyWith(
        changes<StageTargetInstance::Changes>([&](auto &c) { c.appearAtSeconds = std::round(seconds); })));
}

void SceneEditorDraft::setExposure(double seconds)
{
    changeTarget(selectedTarget().copyWith(
        changes<StageTargetInstance::Changes>([&](auto &c) { c.exposureSeconds = std::round(seconds); })));
}

// Switching off discards the path, and switching on always starts from the default one, even if
// the target already has a path.
void SceneEditorDraft::setOwnMotion(bool on)
{
    const StageTargetInstance &target = selectedTarget();
    if (!on) {
        // Needs a flag of its own, since a change set with an empty `motion` means that the motion
        // is left alone.
        changeTarget(target.copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.clearMotion = true; })));
        return;
    }
    SceneTargetMotion path;
    // The target's own position is the start, so a single waypoint is enough for a path.
    path.waypoints = {QPointF(positionXRange.clamp(target.position.x() + newPathOffset), target.position.y())};
    path.seconds = 4;
    path.delay = 0;
    path.loop = true;
    path.pingPong = true;
    changeTarget(target.copyWith(changes<StageTargetInstance::Changes>([&](auto &c) { c.motion = path; })));
}

// Does nothing for a target without a path, which lets the path setters below skip that check.
void SceneEditorDraft::changeMotion(const SceneTargetMotion::Changes &pathChanges)
{
    const StageTargetInstance &target = selectedTarget();
    if (!target.motion)
        return;
    changeTarget(target.copyWith(
        changes<StageTargetInstance::Changes>([&](auto &c) { c.motion = target.motion->copyWith(pathChanges); })));
}

// An index outside the path is ignored. The waypoints are copied, changed and put back as a whole
// list, because the change set has no field for a single point.
void SceneEditorDraft::setWaypointX(int waypoint, double x)
{
    const std::optional<SceneTargetMotion> &path = selectedTarget().motion;
    if (!path || waypoint < 0 || waypoint >= path->waypoints.size())
        return;
    QList<QPointF> points = path->waypoints;
    points[waypoint].setX(x);
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.waypoints = points; }));
}

void SceneEditorDraft::setWaypointY(int waypoint, double y)
{
    const std::optional<SceneTargetMotion> &path = selectedTarget().motion;
    if (!path || waypoint < 0 || waypoint >= path->waypoints.size())
        return;
    QList<QPointF> points = path->waypoints;
    points[waypoint].setY(y);
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.waypoints = points; }));
}

// An empty path is refused because addWaypoint copies the last point.
bool SceneEditorDraft::canAddWaypoint() const
{
    const std::optional<SceneTargetMotion> &path = selectedTarget().motion;
    return path && !path->waypoints.isEmpty() && path->waypoints.size() < maxWaypoints;
}

void SceneEditorDraft::addWaypoint()
{
    if (!canAddWaypoint())
        return;
    QList<QPointF> points = selectedTarget().motion->waypoints;
    // The new point lies on the previous one until its sliders are moved.
    points.append(points.last());
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.waypoints = points; }));
}

// The last remaining waypoint cannot be removed; setOwnMotion(false) is the way to drop the path.
bool SceneEditorDraft::canRemoveWaypoint() const
{
    const std::optional<SceneTargetMotion> &path = selectedTarget().motion;
    return path && path->waypoints.size() > 1;
}

void SceneEditorDraft::removeLastWaypoint()
{
    if (!canRemoveWaypoint())
        return;
    QList<QPointF> points = selectedTarget().motion->waypoints;
    points.removeLast();
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.waypoints = points; }));
}

// Kept with its fraction, unlike the time limit and the appearance and exposure times.
void SceneEditorDraft::setPathSeconds(double seconds)
{
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.seconds = seconds; }));
}

void SceneEditorDraft::setPathDelay(double seconds)
{
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.delay = seconds; }));
}

void SceneEditorDraft::setPathLoop(bool on)
{
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.loop = on; }));
}

void SceneEditorDraft::setPathPingPong(bool on)
{
    changeMotion(changes<SceneTargetMotion::Changes>([&](auto &c) { c.pingPong = on; }));
}

StageConfiguration SceneEditorDraft::result(const QString &instructions) const
{
    return m_draft.copyWith(changes<StageConfiguration::Changes>([&](auto &c) {
        // Text of nothing but whitespace becomes empty.
        c.instructions = instructions.trimmed();
        // Target edits never reach m_draft before this point, so its own target list is still the
        // one the stage came with.
        c.targets = m_targets;
    }));
}

} // namespace velkor
