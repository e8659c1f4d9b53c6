// A journey route's page that opens the same route on every run of a benchmark.
#pragma once

#include "forest_patrol/patrol_store.h"
#include "journeys/journey_assets.h"
#include "journeys/journey_kind.h"
#include "journeys/journey_screen_page.h"
#include "journeys/journey_store.h"
#include "scene_framework/reactive_host_arguments.h"
#include "scene_kit/reactive_scene_page.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velkor::bench {

namespace detail {

inline QCoro::Task<ReactiveSceneDefinition> loadSeededJourney(JourneyKind kind, std::uint32_t seed, int variant)
{
    JourneyLoad loaded;
    loaded.assets = co_await JourneyAssets::shared().load(kind);
    const PatrolStore store = journeyStore(kind);
    loaded.settings = co_await store.load();
    loaded.memoryVariant = variant;
    co_return journeyScene(kind, loaded, store, seed);
}

} // namespace detail

// The route's page as its card opens it (the laser ready), but for the route's draws, taken from `seed`, and its
// opening variant, `variant` instead of the one the route's memory hands out at random.
class SeededJourneyPage : public ReactiveScenePage {
public:
    SeededJourneyPage(JourneyKind kind, std::uint32_t seed, int variant = 0)
        : ReactiveScenePage({
              .title = JourneyDescription(kind).routeName(),
              .failureText = QStringLiteral("the route did not load"),
              .load = [kind, seed, variant] { return detail::loadSeededJourney(kind, seed, variant); },
              .arguments = reactiveHostArguments(true, std::nullopt, std::nullopt),
              .seams = {},
          })
    {
    }
};

} // namespace velkor::bench
