/*
 * Describes one kind's settings file to the generic store: its name, its error text and the two
 * conversions.
 */
#include "challenges/challenge_store.h"

namespace velkor {

ChallengeStore ChallengeStore::local(ChallengeKind kind)
{
    SceneSettingsFormat<ChallengeSettings> format;
    format.fileName = challengeSettingsFileName(kind);
    format.formatMessage = QString::fromUtf8(ChallengeSettings::formatMessage);
    format.fromJson = &ChallengeSettings::fromJson;
    format.toJson = [](const ChallengeSettings &settings) { return settings.toJson(); };
    // The defaults go in as a fixed fallback value, the same for the three kinds.
    return ChallengeStore(std::move(format), ChallengeSettings::defaults(), SceneSettingsFallback::constantDefault);
}

} // namespace velkor
