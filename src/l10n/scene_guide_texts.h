#pragma once

// Help texts of the animated scenes: the guide prefix, the scene's hint and the guide suffix, joined without
// further separators (the prefix ends in a blank, the suffix starts with an empty line).

#include <QString>

namespace velkor {

class AppLocalizations;

// While English is chosen a scene listed by its storage key ("clay_range_sessions", …) gets its English hint
// from the catalogue; any other scene gets its own Polish hint passed through the literal table. While Polish is
// chosen the scene's own hint is used. Without a catalogue the Polish prefix and suffix frame the own hint.
QString reactiveSceneHelpText(const AppLocalizations *catalogue, const QString &storageKey, const QString &ownHint);
QString reactiveSceneHelpText(const QString &storageKey, const QString &ownHint);

// The catalogue's named hint for a scene storage key, or nullptr when the key has none.
const QString *reactiveHintForStorageKey(const AppLocalizations &catalogue, const QString &storageKey);

} // namespace velkor
