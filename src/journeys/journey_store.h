#pragma once

// A journey route's settings: the patrol's settings record in a file of the route's own, "journey_<name>_settings.json"
// in the scenes' documents folder (StoragePaths::sceneDocumentsFolder), starting from the patrol defaults.

#include "forest_patrol/patrol_store.h"
#include "journeys/journey_kind.h"

namespace velkor {

PatrolStore journeyStore(JourneyKind kind);

} // namespace velkor
