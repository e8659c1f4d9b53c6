#pragma once

// What a journey route's scene says around the picture: its title, its status line with the metres travelled,
// its category and the long hint text that explains the route.

#include "journeys/journey_kind.h"

#include <QString>

namespace velkor {

// The route name in capitals ("OPUSZCZONA FABRYKA").
QString journeyTitle(JourneyKind kind);
// "SPORT" for the range, "SYTUACYJNE" for the others.
QString journeyCategory(JourneyKind kind);
// The title, " • ", the whole metres travelled and " m" ("OPUSZCZONA FABRYKA • 12 m" at 12.4 m).
QString journeyStatusLine(JourneyKind kind, double distance);
// The route line, the route's own paragraph, then the rules: what covers do, the no-shoot penalty on the routes
// with bystanders, how a missed target counts, and the settings.
QString journeyHintText(JourneyKind kind);

} // namespace velkor
