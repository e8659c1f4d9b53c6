#pragma once

// The settings file of one challenge kind, "challenge_<kind>_settings.json" in the scenes' documents folder.
// Without a file a load gives the defaults (random order on); the store keeps nothing of what it saved.

#include "challenges/challenge_kind.h"
#include "challenges/challenge_settings.h"
#include "scene_kit/scene_settings_store.h"

namespace velkor {

class ChallengeStore : public SceneSettingsStore<ChallengeSettings> {
public:
    static ChallengeStore local(ChallengeKind kind);

private:
    using SceneSettingsStore::SceneSettingsStore;
};

static_assert(FileStore<ChallengeStore>);

} // namespace velkor
