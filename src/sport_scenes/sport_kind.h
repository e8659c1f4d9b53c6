#pragma once

// The five sport scenes. The kind's name is its text form in storage keys, file names, picture paths and titles;
// its scene name is what sessions, dialogs and pages call it.

#include <QString>

#include <array>

namespace velkor {

enum class SportKind { texas, pendulum, sporting, mechanical, duel };

inline constexpr std::array<SportKind, 5> allSportKinds{SportKind::texas, SportKind::pendulum, SportKind::sporting,
                                                         SportKind::mechanical, SportKind::duel};

// "texas", "pendulum", "sporting", "mechanical", "duel".
QString sportKindName(SportKind kind);
// "Texas Star", "Popper i wahadło", "Sporting Clays", "Strzelnica mechaniczna", "Pojedynek sportowy".
QString sportSceneName(SportKind kind);

} // namespace velkor
