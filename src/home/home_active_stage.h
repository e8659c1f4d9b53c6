#pragma once

// The active stage: the stage the home screen shows and runs, rebuilt as a StageConfiguration from the builder's
// state and the selected library stage at every call (HomeStageBuilder::activeScenario, home_active_stage.cpp).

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

} // namespace velkor
