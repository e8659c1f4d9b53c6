#pragma once

// What a scene package is written against and installed into: one installation's current backgrounds, target
// types, distances and the names of its options. Indexes only mean something inside one installation, so a
// package carries the distance in metres and each option by its name, and the catalogue turns them back.

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"
#include "targets/stage_background.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QStringList>

#include <string>

namespace velkor {

// One option of a stage or placed target: its JSON key and its names, where the position is the option index.
struct ScenePackageOption {
    std::string key;
    QStringList names;

    bool operator==(const ScenePackageOption &) const = default;
};

struct ScenePackageCatalog {
    QList<StageBackground> backgrounds;
    QList<TargetTypeDefinition> targetTypes;
    QList<double> distances; // metres
    // In this order: "gongIndex", "movingObjectIndex", "motionPathIndex", "motionSpeedIndex",
    // "voiceProfileIndex", "shotSoundIndex".
    QList<ScenePackageOption> options;

    // The option of that key, or nullptr.
    const ScenePackageOption *option(std::string_view key) const;
};

// The voice profiles and shot sounds a stage chooses from; unlike the other options they are no catalogue of
// their own.
const QStringList &voiceProfileNames();
const QStringList &shotSoundNames();

// A catalogue of these lists as they are at the moment of the call.
ScenePackageCatalog scenePackageCatalog(const QList<StageBackground> &backgrounds,
                                        const QList<TargetTypeDefinition> &targetTypes,
                                        const QList<double> &distances, const QList<GongDefinition> &gongs,
                                        const QList<MovingObjectDefinition> &movingObjects,
                                        const QList<MotionPathDefinition> &motionPaths,
                                        const QList<MotionSpeedDefinition> &motionSpeeds);

} // namespace velkor
