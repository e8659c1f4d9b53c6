/*
 * Names the settings file from the key that also begins the route's history key.
 */
#include "journeys/journey_store.h"

namespace velkor {

PatrolStore journeyStore(JourneyKind kind)
{
    return PatrolStore::named(JourneyDescription(kind).key() + QStringLiteral("_settings.json"));
}

} // namespace velkor
