/*
 * Provides the fixed outcomes, each built on the first call of its method and then returned by
 * reference to the same object. The values in braces follow the order of the struct's fields:
 * points, label, hit, noShootZone, obstacleZone. The last three are all bool, so reordering those
 * fields would still compile and change the meaning.
 */
#include "targets/shot_score_result.h"

namespace velkor {

const ShotScoreResult &ShotScoreResult::miss()
{
    static const ShotScoreResult outcome{0, QStringLiteral("MISS"), false, false, false};
    return outcome;
}

// Counts as a hit although it costs 10 points, so the sign of the points does not tell a hit from
// a miss.
const ShotScoreResult &ShotScoreResult::noShootBody()
{
    static const ShotScoreResult outcome{-10, QStringLiteral("NO-SHOOT"), true, false, false};
    return outcome;
}

// Worth 0 points like a miss; the hit flag and the label set them apart.
const ShotScoreResult &ShotScoreResult::bodyHit()
{
    static const ShotScoreResult outcome{0, QStringLiteral("TRAFIONY"), true, false, false};
    return outcome;
}

const ShotScoreResult &ShotScoreResult::edge()
{
    static const ShotScoreResult outcome{2, QStringLiteral("OBRZEŻE"), true, false, false};
    return outcome;
}

const ShotScoreResult &ShotScoreResult::head()
{
    static const ShotScoreResult outcome{3, QStringLiteral("GŁOWA"), true, false, false};
    return outcome;
}

const ShotScoreResult &ShotScoreResult::centre()
{
    static const ShotScoreResult outcome{5, QStringLiteral("CENTRUM"), true, false, false};
    return outcome;
}

// Equal to centre() in points and flags; only the label differs.
const ShotScoreResult &ShotScoreResult::photoZone()
{
    static const ShotScoreResult outcome{5, QStringLiteral("FOTO"), true, false, false};
    return outcome;
}

const ShotScoreResult &ShotScoreResult::obstacleKind()
{
    // An obstacle stops the shot: it is not a hit on anything.
    static const ShotScoreResult outcome{0, QStringLiteral("PRZESZKODA"), false, false, false};
    return outcome;
}

} // namespace velkor
