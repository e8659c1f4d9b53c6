/*
 * Follows one pointer press at a time and turns it into select, move, resize or distance actions.
 * A press stores the target's index and, where one was hit, the handle; moves become a drag past
 * the start distance, and release or cancel clears the state. Targets are looked up by index in
 * the list given with each call, as no pointer to one is kept between events. Drags work in
 * increments from the target as placed now, so an action's result has to show in the list passed
 * to the next move.
 */
#include "stage_view/placed_target_gestures.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace velkor {

// An action may be left empty: each call is preceded by a check.
PlacedTargetGestures::PlacedTargetGestures(Actions actions) : m_actions(std::move(actions)) {}

bool PlacedTargetGestures::press(QPointF point, std::span<const PlacedStageTarget> targets)
{
    reset();
    // A handle lies over every target body, so a drag that starts on one resizes its zone rather than moving it.
    for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
        if (const auto edge = target->handleAt(point)) {
            m_index = target->index;
            m_handle = edge;
            break;
        }
    }
    if (!m_index) {
        for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
            if (target->editing && target->box.contains(point)) {
                m_index = target->index;
                break;
            }
        }
    }
    if (!m_index)
        return false;
    m_pressPoint = point;
    m_lastPoint = point;
    return true;
}

void PlacedTargetGestures::move(QPointF point, bool shiftHeld, std::span<const PlacedStageTarget> targets)
{
    if (!m_index)
        return;
    // Below the threshold m_lastPoint stays at the press point, so the first drag step includes
    // the pixels spent reaching it.
    if (!m_dragging) {
        if (QLineF(m_pressPoint, point).length() < dragStartDistance)
            return;
        m_dragging = true;
        // Handles show on a selected target, so a resize has no need to select it first.
        if (!m_handle) {
            m_distanceAccumulator = 0;
            if (m_actions.select)
                m_actions.select(*m_index);
        }
    }
    const QPointF delta = point - m_lastPoint;
    m_lastPoint = point;
    const PlacedStageTarget *target = find(targets);
    if (!target) {
        cancel(); // the target went away under the pointer
        return;
    }
    if (m_handle)
        resizeBy(delta, *target);
    else
        dragBy(delta, shiftHeld, *target);
}

void PlacedTargetGestures::release(std::span<const PlacedStageTarget> targets)
{
    if (!m_index)
        return;
    // A release ends a drag without moving it further: the last move event already brought it to the pointer.
    if (!m_dragging && m_actions.select && find(targets))
        m_actions.select(*m_index);
    reset();
}

void PlacedTargetGestures::cancel()
{
    reset();
}

// Needs m_index to be set. The result points into the caller's span and is good for the current
// call.
const PlacedStageTarget *PlacedTargetGestures::find(std::span<const PlacedStageTarget> targets) const
{
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const PlacedStageTarget &target) { return target.index == *m_index; });
    return found == targets.end() ? nullptr : &*found;
}

void PlacedTargetGestures::dragBy(QPointF delta, bool shiftHeld, const PlacedStageTarget &target)
{
    if (!shiftHeld) {
        const QSizeF stage = target.stageSize;
        if (stage.isEmpty() || !m_actions.move)
            return;
        // The step is added in pixels and turned back into a fraction: 0.5 on a stage 1000 wide,
        // dragged by 20, gives 0.52.
        const QPointF position((target.target.position.x() * stage.width() + delta.x()) / stage.width(),
                               (target.target.position.y() * stage.height() + delta.y()) / stage.height());
        m_actions.move(*m_index, position);
        return;
    }
    // Movement short of a full step is kept for the next event. A drag of 80 pixels gives two
    // steps of +1 and leaves 12; one of -40 gives a single -1 and leaves -6.
    m_distanceAccumulator += delta.y();
    while (m_distanceAccumulator != 0 && std::abs(m_distanceAccumulator) >= distanceStepPixels) {
        const int step = m_distanceAccumulator > 0 ? 1 : -1;
        if (m_actions.changeDistance)
            m_actions.changeDistance(*m_index, step);
        m_distanceAccumulator -= step * distanceStepPixels;
    }
}

void PlacedTargetGestures::resizeBy(QPointF delta, const PlacedStageTarget &target)
{
    const QSizeF stage = target.stageSize;
    const QSizeF base = target.baseSize;
    if (stage.isEmpty() || base.isEmpty() || !m_actions.resize)
        return;
    double width = target.box.width();
    double height = target.box.height();
    QPointF centre(target.target.position.x() * stage.width(), target.target.position.y() * stage.height());
    // Moving an edge by 20 changes the length by 20 and the centre by 10, which leaves the
    // opposite edge in place. An edge dragged past the opposite one makes the length negative, and
    // the clamp below turns that into minScale.
    switch (*m_handle) {
    case PhotoZoneResizeEdge::left:
        width -= delta.x();
        centre.rx() += delta.x() / 2;
        break;
    case PhotoZoneResizeEdge::right:
        width += delta.x();
        centre.rx() += delta.x() / 2;
        break;
    case PhotoZoneResizeEdge::top:
        height -= delta.y();
        centre.ry() += delta.y() / 2;
        break;
    case PhotoZoneResizeEdge::bottom:
        height += delta.y();
        centre.ry() += delta.y() / 2;
        break;
    }
    // The centre follows half the movement even when a scale stops at its limit, so the far edge holds still only
    // while the scale stays inside its range.
    m_actions.resize(*m_index, QPointF(centre.x() / stage.width(), centre.y() / stage.height()),
                     std::clamp(width / base.width(), minScale, maxScale),
                     std::clamp(height / base.height(), minScale, maxScale));
}

// The two stored points may keep old values: they are read while m_index is set, and press()
// writes them anew.
void PlacedTargetGestures::reset()
{
    m_index.reset();
    m_handle.reset();
    m_dragging = false;
    m_distanceAccumulator = 0;
}

} // namespace velkor
