#pragma once

// The duel rival's pace learned from the shooter's own duels: the median seconds per plate of the ten newest duels
// that were finished with all six plates down and without a demonstration shot, 3 % slower, within 0.5..2.5 s.

#include "scene_framework/arena_session.h"

#include <vector>

namespace velkor {

inline constexpr int adaptiveRivalDuels = 10;

// `sessions` newest first. 1.1 s when no duel counts.
double adaptiveRivalInterval(const std::vector<ArenaSession> &sessions);

} // namespace velkor
