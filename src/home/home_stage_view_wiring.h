#pragma once

// What the home screen hands its projection stage: the data of one build, read from the home state's fields, and
// the stage's callbacks, each calling the state's own operation. A short-cut the state has no operation for stays
// empty, which leaves its button disabled.

#include "home_panel/projection_panel_overlay.h"
#include "stage_view/projection_stage_view.h"

namespace velkor {

class TrainerHomeState;

ProjectionStageView::Data projectionStageData(const TrainerHomeState &home);
// The callbacks hold `home`, which must outlive the stage.
ProjectionStageView::Callbacks projectionStageCallbacks(TrainerHomeState &home);

// The projection panel's state and card inputs of one build, and its navigation callbacks. The card callbacks
// come with the data and hold `home` too.
ProjectionPanelOverlay::Data projectionPanelData(TrainerHomeState &home);
ProjectionPanelOverlay::Callbacks projectionPanelCallbacks(TrainerHomeState &home);

} // namespace velkor
