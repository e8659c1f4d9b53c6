#pragma once

#include "platform/json_io.h"

#include <QString>

#include <optional>

namespace velkor {

// One shot of an animated scene, as the scene models record it and as a session file stores it.
struct ArenaShot {
    bool noShoot = false;
    std::optional<double> reactionTime; // seconds from the target's appearance
    std::optional<int> points;
    std::optional<double> x; // scene target units; x and y are present together or not at all
    std::optional<double> y;
    int number = 1;     // 1-based within the run
    double time = 0;    // run time of the shot, seconds
    std::optional<double> split; // seconds since the previous shot; absent for the first
    std::optional<int> target;   // index of the target hit; absent for a miss
    QString source;              // "laser", "mouse" or "demo"

    // Reads one shot object. Checks only the JSON types (FormatError with an empty user text); the rules
    // that tie a shot to its session are checked by ArenaSession.
    static ArenaShot fromJson(const Json &object);
    Json toJson() const;

    friend bool operator==(const ArenaShot &, const ArenaShot &) = default;
};

} // namespace velkor
