#pragma once

// What the session details show of a run, as texts: the caption line, the metric tiles of its scoring mode, the
// encounter and stage tables some scenes store, and the memory challenge's sequence. Captions and column names
// are Polish literals that the view translates; values are ready to show.

#include <QString>

#include <optional>
#include <vector>

namespace velkor {

class AppLocalizations;
class ArenaSession;

struct ArenaMetricTile {
    QString caption; // Polish literal
    QString value;

    friend bool operator==(const ArenaMetricTile &, const ArenaMetricTile &) = default;
};

struct ArenaDetailsTable {
    std::vector<QString> columns; // Polish literals
    std::vector<std::vector<QString>> rows;
};

// "DEMO • " for a demonstration, mode and source in capitals, and the status; a live run still going reads as
// paused, since the scene is held while its statistics are open.
QString arenaDetailsCaption(const AppLocalizations *catalogue, const ArenaSession &session, bool live,
                            bool demonstration);
std::vector<ArenaMetricTile> arenaMetricTiles(const AppLocalizations *catalogue, const ArenaSession &session);
// Patrol runs with a stored list of encounters.
std::optional<ArenaDetailsTable> arenaEncounterTable(const AppLocalizations *catalogue, const ArenaSession &session);
// Challenges and drills with a stored, non-empty list of stages.
std::optional<ArenaDetailsTable> arenaStageTable(const AppLocalizations *catalogue, const ArenaSession &session);
// "SEKWENCJA: 3 → 1 → 2" of a finished memory challenge.
std::optional<QString> arenaMemorySequence(const AppLocalizations *catalogue, const ArenaSession &session);

} // namespace velkor
