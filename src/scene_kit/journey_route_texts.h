#pragma once

// The six journey routes' Polish names and one-line descriptions, in route order (factory, port, garage, night,
// range, storm). The training centre's cards and the journey scenes both read them from here.

#include <array>

namespace velkor {

inline constexpr std::array<const char *, 6> journeyRouteNames{
    "Opuszczona fabryka", "Port kontenerowy",      "Parking podziemny",
    "Miasteczko po zmroku", "Tor terenowy — spacer", "Las po burzy",
};

inline constexpr std::array<const char *, 6> journeyRouteLines{
    "Maszyny, filary i unosząca się para",
    "Kontenery, mewy i pracownicy portu",
    "Samochody, słupy i przechodnie",
    "Neony, bramy i spacerowicze",
    "Trzy zadania / przesłony / punktowane tarcze",
    "Deszcz, mgła i leśna chata",
};

} // namespace velkor
