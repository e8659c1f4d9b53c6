#pragma once

// The catalogue's named scene hints, looked up by a scene's storage key. A scene's help text (the guide prefix,
// the hint and the guide suffix) is joined where the scene shows it: displayedReactiveGuide
// (scene_framework/arena_display_texts.h).

#include <QString>

namespace velkor {

class AppLocalizations;

// The catalogue's named hint for a scene storage key ("clay_range_sessions", …), or nullptr when the key has none.
const QString *reactiveHintForStorageKey(const AppLocalizations &catalogue, const QString &storageKey);

} // namespace velkor
