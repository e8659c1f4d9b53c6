#include "home/home_library_fields.h"

#include "home/built_in_catalogues.h"
#include "stages/review_marks_file.h"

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
    // Until a marks file is read or written, the built-in stages' own flags are the favourites.
    library.sceneReviewMarks = ReviewMarksFile::favouriteMarks(library.stageConfigurations);
    return library;
}

} // namespace velkor
