#include "home/home_library_fields.h"

#include "home/built_in_catalogues.h"

namespace velkor {

HomeLibrary HomeLibrary::builtIn()
{
    HomeLibrary library;
    library.distanceOptions = shootingDistances();
    library.targetTypes = builtInTargetTypes();
    library.gongs = GongDefinition::catalogue();
    library.motionPaths = MotionPathDefinition::catalogue();
    library.motionSpeeds = MotionSpeedDefinition::catalogue();
    library.movingObjects = MovingObjectDefinition::catalogue();
    library.backgrounds = builtInBackgrounds();
    library.stageConfigurations = builtInStages();
    return library;
}

} // namespace velkor
