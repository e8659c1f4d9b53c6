#pragma once

// Pointer gestures on the placed targets of the projection stage in edit mode: a tap selects a target, a drag moves
// it, a vertical drag with Shift held steps its distance (one step per 34 pixels, down is farther), and a drag on a
// selected photo zone's edge handle resizes the zone. The stage widget forwards its mouse events here with the
// targets as they are placed at that moment; the changes go out through the actions, which belong to the home
// state (it clamps positions, scales and distance indexes). Outside edit mode no target takes a press.

#include "stage_view/placed_stage_target.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <span>

namespace velkor {

class PlacedTargetGestures {
public:
    struct Actions {
        std::function<void(int index)> select;
        std::function<void(int index, QPointF position)> move;
        std::function<void(int index, QPointF position, double widthScale, double heightScale)> resize;
        std::function<void(int index, int step)> changeDistance;
    };

    // Pixels of vertical Shift drag per distance step.
    static constexpr double distanceStepPixels = 34;
    // A press that moves less than this stays a tap; once past it the drag gets the whole movement since the press.
    static constexpr double dragStartDistance = 3;
    static constexpr double minScale = 0.25;
    static constexpr double maxScale = 4;

    explicit PlacedTargetGestures(Actions actions);

    // A press at a stage point over `targets` (in paint order, the last on top). Returns whether a target or a
    // resize handle took it; the stage then keeps it from its own tap rules.
    bool press(QPointF point, std::span<const PlacedStageTarget> targets);
    // The pointer moved to `point` with the button held; `shiftHeld` is the keyboard's Shift state now.
    void move(QPointF point, bool shiftHeld, std::span<const PlacedStageTarget> targets);
    // The button went up: a press that never became a drag is a tap and selects its target.
    void release(std::span<const PlacedStageTarget> targets);
    // The pointer was lost (a grab taken away, the stage hidden): ends the drag without a tap.
    void cancel();

    bool isActive() const { return m_index.has_value(); }
    bool isDragging() const { return m_dragging; }
    double distanceDragAccumulator() const { return m_distanceAccumulator; }

private:
    const PlacedStageTarget *find(std::span<const PlacedStageTarget> targets) const;
    void dragBy(QPointF delta, bool shiftHeld, const PlacedStageTarget &target);
    void resizeBy(QPointF delta, const PlacedStageTarget &target);
    void reset();

    Actions m_actions;
    std::optional<int> m_index;
    std::optional<PhotoZoneResizeEdge> m_handle;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    bool m_dragging = false;
    double m_distanceAccumulator = 0;
};

} // namespace velkor
