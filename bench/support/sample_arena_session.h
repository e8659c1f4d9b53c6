#pragma once

// A steel-arena run as a scene saves it after its last shot: `shotCount` laser shots 0.37 s apart with
// varying points, places and targets, for the benchmarks that read and write histories.

#include "scene_framework/arena_session.h"

#include <optional>
#include <vector>

namespace velkor::bench {

inline ArenaSession sampleArenaSession(int shotCount, const QString &id, std::int64_t startedAtMicroseconds,
                                       const QString &status)
{
    std::vector<ArenaShot> shots;
    double time = 0.4;
    for (int i = 0; i < shotCount; ++i) {
        shots.push_back(ArenaShot{.reactionTime = 0.3,
                                  .points = i % 11,
                                  .x = 0.01 * (i % 7),
                                  .y = -0.01 * (i % 5),
                                  .number = i + 1,
                                  .time = time,
                                  .split = i == 0 ? std::nullopt : std::optional<double>(0.37),
                                  .target = i % 3 == 0 ? std::nullopt : std::optional<int>(i % 6),
                                  .source = QStringLiteral("laser")});
        time += 0.37;
    }
    const double duration = shots.empty() ? 0.0 : shots.back().time;
    return ArenaSession({.id = id,
                         .scoringMode = QStringLiteral("rings"),
                         .goalCount = shotCount,
                         .startedAt = Timestamp{startedAtMicroseconds, false},
                         .status = status,
                         .duration = duration,
                         .shots = std::move(shots)});
}

} // namespace velkor::bench
