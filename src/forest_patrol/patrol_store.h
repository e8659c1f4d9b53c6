#pragma once

// A patrol settings file: "forest_patrol_settings.json" in the scenes' documents folder for the patrol, a file of
// its own for each journey route. Without a file a load gives the defaults, or what this store last saved; a file
// the reader refuses fails the load and stays as it is.

#include "forest_patrol/patrol_settings.h"
#include "scene_kit/scene_settings_store.h"

namespace velkor {

class PatrolStore : public SceneSettingsStore<PatrolSettings> {
public:
    static constexpr auto fileName = "forest_patrol_settings.json";

    // The patrol's own store.
    static PatrolStore local();
    // A store of the patrol's settings record over another file of the same folder (the journey routes').
    static PatrolStore named(const QString &fileName);

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<PatrolStore>);

} // namespace velkor
