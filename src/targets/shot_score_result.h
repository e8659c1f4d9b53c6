#pragma once

// The outcome of one shot on one target: points, the zone label the shot row keeps, and whether it counts as a hit.
// The two zone flags come only from custom zones; the built-in no-shoot kinds say "NO-SHOOT" in the label instead.

#include <QString>

#include <cstdint>

namespace velkor {

struct ShotScoreResult {
    std::int64_t points = 0;
    QString label;
    bool hit = false;
    bool noShootZone = false;
    bool obstacleZone = false;

    // Shared outcomes; scoring hands out copies of these, which share their label text.
    static const ShotScoreResult &miss();
    static const ShotScoreResult &noShootBody();
    static const ShotScoreResult &bodyHit();
    static const ShotScoreResult &edge();
    static const ShotScoreResult &head();
    static const ShotScoreResult &centre();
    static const ShotScoreResult &photoZone();
    static const ShotScoreResult &obstacleKind();

    bool operator==(const ShotScoreResult &) const = default;
};

} // namespace velkor
