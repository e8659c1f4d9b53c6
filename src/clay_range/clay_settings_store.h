#pragma once

// A clay settings file in the scenes' documents folder: "clay_range_settings.json" for the clay range; the
// sporting clays keep theirs in a file of their own. No file gives the defaults; a file the reader refuses
// fails the load and stays as it is.

#include "clay_range/clay_settings.h"
#include "scene_kit/scene_settings_store.h"

namespace velkor {

class ClaySettingsStore : public SceneSettingsStore<ClaySettings> {
public:
    static constexpr auto clayRangeFileName = "clay_range_settings.json";

    // The clay range's store.
    static ClaySettingsStore local();
    // The store of another clay scene's file.
    static ClaySettingsStore inFile(const QString &fileName);

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<ClaySettingsStore>);

} // namespace velkor
