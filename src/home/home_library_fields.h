#pragma once

// The home screen's catalogues and stage library. The built-in lists are copied into growable lists that the
// library load and the imports add to; the three-entry option catalogues and the distances never change.

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"
#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QSet>
#include <QString>

namespace velkor {

struct HomeLibrary {
    QList<double> distanceOptions; // metres
    QList<TargetTypeDefinition> targetTypes;
    QList<GongDefinition> gongs;
    QList<MotionPathDefinition> motionPaths;
    QList<MotionSpeedDefinition> motionSpeeds;
    QList<MovingObjectDefinition> movingObjects;
    QList<StageBackground> backgrounds;
    QList<StageConfiguration> stageConfigurations;
    QSet<QString> sceneReviewMarks; // the marks file's keys; the built-in favourites' until a file is read
    bool libraryTransferBusy = false; // a scene package import or export is under way

    // The built-in catalogues, before any file is read.
    static HomeLibrary builtIn();

    bool operator==(const HomeLibrary &) const = default;
};

} // namespace velkor
