#pragma once

// The page of a library stage whose engine is "parking" or "vehicleEscape": pushed above the home screen, which
// stays as it was underneath. Until the parking scene is part of the program, the stage's "not available yet" page
// stands in for it, with its way back.

#include "home/trainer_home_state.h"
#include "home/training_centre_page_openers.h"

class QWidget;

namespace velkor {

class Navigator;

// Pushes the page for `request` (the scene is built with `arguments`) and returns it.
QWidget *openParkingScene(Navigator &navigator, const TrainerHomeState::ParkingSceneRequest &request,
                          const CentreSceneArguments &arguments);

} // namespace velkor
