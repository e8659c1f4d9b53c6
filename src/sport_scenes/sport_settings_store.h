#pragma once

// The settings file of one sport kind, "sport_<kind>_settings.json" in the scenes' documents folder, in compact
// JSON. No file gives the defaults; a file the reader refuses fails the load and stays as it is.

#include "scene_kit/scene_settings_store.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_settings.h"

namespace velkor {

class SportSettingsStore : public SceneSettingsStore<SportSettings> {
public:
    // "sport_texas_settings.json" and so on.
    static QString fileNameOf(SportKind kind);
    static SportSettingsStore local(SportKind kind);

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<SportSettingsStore>);

} // namespace velkor
