#pragma once

// The active stage: the stage the home screen shows and runs, rebuilt as a StageConfiguration from the builder's
// state and the selected library stage at every call (TrainerHomeState::activeScenario, home_active_stage.cpp).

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

// The scale at which a target `distanceMeters` away is drawn on a stage `stageHeightPixels` high, so that the
// shooter standing `shooterDistanceMeters` from a 16:9 picture of `screenDiagonalInches` sees it at its real
// size: 290 pixels of a target's natural size stand for 0.76 m at the shooter's distance. Kept within 0.42..2.2;
// the scene's target zoom is applied after this.
double projectedTargetScale(double stageHeightPixels, double distanceMeters, double screenDiagonalInches,
                            double shooterDistanceMeters);

} // namespace velkor
