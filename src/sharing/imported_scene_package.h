#pragma once

// A scene package installed into this installation: the stage with its indexes pointing into the receiving
// catalogue, its background and custom target types (to be appended to the catalogue's lists, in this order),
// and the folder holding their image files. The folder belongs to the caller: it deletes it when it drops the
// package.

#include "calibration/scene_visual_settings.h"
#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QString>

#include <optional>

namespace velkor {

struct ImportedScenePackage {
    StageConfiguration stage;
    StageBackground background;
    QList<TargetTypeDefinition> customTargetTypes;
    QString imageFolder;
    std::optional<SceneVisualSettings> visualSettings;
};

} // namespace velkor
