#pragma once

// The hit test of the projection stage: which placed target, or the moving object, a shot at a point of the stage
// lands on, tested against the targets where and as large as the stage draws them at the run's current time
// (home_stage_geometry.h). The laser road and a tap on the stage both come here; the run scores the result.

#include "home_model/home_stage_geometry.h"
#include "targets/moving_object_definition.h"
#include "targets/shot_row.h"
#include "targets/target_alpha_mask.h"

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace velkor {

// One shot hit-tested on the projection stage.
struct ShotInput {
    QPointF point; // normalised to the stage view
    ShotAttachment attachment = ShotAttachment::screen;
    QPointF localPoint; // normalised to the hit body's box; for a miss, `point`
    std::optional<int> stageTargetIndex; // none for the moving object and for a miss

    bool operator==(const ShotInput &) const = default;
};

// The shot at `point` (normalised) on a stage of `size` (logical pixels), with the stage's own moving object at
// its place for the run time. `masks` holds the target pictures' masks (the process-wide cache except in tests).
ShotInput shotAt(const ProjectionStageInputs &inputs, QPointF point, QSizeF size,
                 const TargetAlphaMaskCache &masks = TargetAlphaMask::cache());

// The shot at `pixelPoint` on a stage of `size`, with `movingObject` standing at `movingObjectTopLeft`. The moving
// object is tested first, when the stage has it switched on; then the shown placed targets from the topmost
// down. A point in a target's box but off its body (a transparent pixel, outside a paper outline) falls through
// to the targets below. Boxes hold their left and top edges but not their right and bottom ones.
ShotInput shotInput(const ProjectionStageInputs &inputs, QPointF pixelPoint, QSizeF size, QPointF movingObjectTopLeft,
                    const MovingObjectDefinition &movingObject,
                    const TargetAlphaMaskCache &masks = TargetAlphaMask::cache());

} // namespace velkor
