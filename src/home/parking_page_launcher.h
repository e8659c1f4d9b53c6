#pragma once

// The page of a library stage whose engine is "parking" or "vehicleEscape": the parking scene, pushed above the
// home screen, which stays as it was underneath. The scene tunes the laser under the stage's own key.

#include "home/trainer_home_state.h"
#include "training_centre/training_centre_page_openers.h"

class QWidget;

namespace velkor {

class Navigator;

// Pushes the parking scene for `request` (the host gets `arguments`) and returns it.
QWidget *openParkingScene(Navigator &navigator, const TrainerHomeState::ParkingSceneRequest &request,
                          const CentreSceneArguments &arguments);

} // namespace velkor
