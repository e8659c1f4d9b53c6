#pragma once

// The settings file of one drill kind, "drill_<kind>_settings.json" in the scenes' documents folder. Without a
// file a load gives the defaults, or what this store last saved.

#include "animated_drills/drill_kind.h"
#include "animated_drills/drill_settings.h"
#include "scene_kit/scene_settings_store.h"

namespace velkor {

class DrillStore : public SceneSettingsStore<DrillSettings> {
public:
    static DrillStore local(DrillKind kind);

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<DrillStore>);

} // namespace velkor
