#pragma once

// Opening the scene editor without knowing its widgets: for the home state, which awaits the edited stage.

#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace velkor {

class OverlayHost;

// Shows the scene editor over `host` (SceneEditorDialog::open); the edited stage, or nothing when cancelled.
QCoro::Task<std::optional<StageConfiguration>> openSceneEditor(OverlayHost &host, StageConfiguration stage,
                                                               QList<TargetTypeDefinition> targetTypes,
                                                               QList<double> distanceOptions, int selectedIndex);

} // namespace velkor
