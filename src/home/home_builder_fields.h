#pragma once

// What the stage builder holds of the active stage: its catalogue choices, placed targets, features, sounds and
// series settings, and the overrides the scene editor leaves on it.

#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"

#include <QList>
#include <QString>

#include <optional>

namespace velkor {

struct HomeBuilder {
    int selectedStageIndex = 0;
    int distanceIndex = 10; // 15 m
    int backgroundIndex = 0;
    int targetTypeIndex = 0;
    int gongIndex = 0;
    int movingObjectIndex = 0;
    int motionPathIndex = 0;
    int motionSpeedIndex = 1; // "Średnio"
    int motionDelaySeconds = 1;
    int motionRepeatCount = 4;
    int shotLimit = 0; // no limit
    bool autoRepeat = false;
    int repeatBreakSeconds = 2;
    int preparationSeconds = 2;
    int voiceProfileIndex = 0;
    int shotSoundIndex = 0;
    std::optional<QString> instructionsOverride;
    std::optional<QString> reactionModeOverride;
    std::optional<QString> missReactionOverride;
    bool timedTargets = true;
    bool movingTargets = true;
    bool randomizeTargets = false;
    QList<StageFeatureDefinition> stageFeatures = defaultStageFeatures();
    QList<StageTargetInstance> stageTargets; // the default placed target alone, set by the state
    int selectedTargetIndex = 0;
    double hitMarkerDiameter = 30.0; // pixels
    double parTimeSeconds = 10.0;

    bool operator==(const HomeBuilder &) const = default;
};

} // namespace velkor
