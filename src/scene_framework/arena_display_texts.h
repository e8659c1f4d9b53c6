#pragma once

// Texts of a stored run and of a scene's help that are composed from data, so the literal table cannot translate
// them whole. In English they are built here from the session's figures; in Polish they are the stored or defined
// Polish texts. Each routine takes the catalogue of the view that shows the text; with no catalogue the Polish
// text is shown.

#include <QString>

namespace velkor {

class AppLocalizations;
class ArenaSession;
struct ReactiveSceneDefinition;

// One-line result of the run ("4/6 targets • 20/30 pts"), led by its outcome label when it has one.
QString displayedArenaSummary(const AppLocalizations *catalogue, const ArenaSession &session);
// The run's mode label, part by part between " / ".
QString displayedArenaMode(const AppLocalizations *catalogue, const ArenaSession &session);
QString displayedArenaModeLabel(const AppLocalizations *catalogue, const QString &modeLabel);
// Where the shots came from ("laser", "mouse", "mixed", …).
QString displayedArenaSource(const AppLocalizations *catalogue, const ArenaSession &session);
// The scene's own help paragraph.
QString displayedReactiveHint(const AppLocalizations *catalogue, const ReactiveSceneDefinition &definition);
// The full help: general guide, the scene's help and the key list.
QString displayedReactiveGuide(const AppLocalizations *catalogue, const ReactiveSceneDefinition &definition);

// The same in the language chosen right now.
QString displayedArenaSummary(const ArenaSession &session);
QString displayedArenaMode(const ArenaSession &session);
QString displayedArenaSource(const ArenaSession &session);
QString displayedReactiveHint(const ReactiveSceneDefinition &definition);
QString displayedReactiveGuide(const ReactiveSceneDefinition &definition);

} // namespace velkor
