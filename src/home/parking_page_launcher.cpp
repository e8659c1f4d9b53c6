/*
 * Builds the parking scene page from the stage request and the host's arguments, pushes it on the
 * navigator and hands the same page back to the caller.
 */
#include "home/parking_page_launcher.h"

#include "parking/parking_scene_screen_page.h"
#include "platform/navigator.h"

namespace velkor {

QWidget *openParkingScene(Navigator &navigator, const TrainerHomeState::ParkingSceneRequest &request,
                          const CentreSceneArguments &arguments)
{
    auto *page = new ParkingSceneScreen(request.vehicleEscape, arguments.laserReady, arguments.audio,
                                        arguments.timerStore, request.sceneKey);
    navigator.push(page);
    return page;
}

} // namespace velkor
