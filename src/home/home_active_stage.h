#pragma once

// The active stage: the stage the home screen shows and runs, built as a StageConfiguration from the builder's
// state and the selected library stage, and kept until one of them changes (HomeStageBuilder::activeScenario,
// home_active_stage.cpp).

#include "home/home_builder_fields.h"
#include "home/home_library_fields.h"
#include "targets/stage_configuration.h"

#include <QString>

namespace velkor {

// The texts and switches of a built stage that come from outside the builder: the selected library stage's, or
// the scene editor's overrides.
struct StageIdentity {
    QString category;
    QString description;
    bool favorite = false;
    QString instructions;
    bool lowLight = false;
    QString missReaction;
    QString name;
    QString reactionMode;
};

// The active stage as last built, with everything it was built from. A list that has not changed since still
// shares its data with the copy here, so that telling whether the stage is still current costs a pointer
// comparison per list rather than a new stage; the first edit of a list after a build copies it once.
struct KeptActiveStage {
    HomeBuilder builder;
    HomeLibrary library;
    double screenDiagonalInches = 0.0;
    double shooterDistanceMeters = 0.0;
    double targetZoom = 1.0;
    StageConfiguration stage;
};

} // namespace velkor
