#pragma once

// The city walk's settings file, "city_walk_settings.json" in the scenes' documents folder. No file gives the
// constant defaults (30 shots); a file the reader refuses fails the load and stays as it is.

#include "city_walk/city_settings.h"
#include "scene_kit/scene_settings_store.h"

namespace velkor {

class CitySettingsStore : public SceneSettingsStore<CitySessionSettings> {
public:
    static constexpr auto fileName = "city_walk_settings.json";

    static CitySettingsStore local();

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<CitySettingsStore>);

} // namespace velkor
