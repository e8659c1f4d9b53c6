/*
 * Goes through the sessions from the front, turns each duel that counts into seconds per target,
 * and derives the rival's interval from the middle value.
 */
#include "sport_scenes/sport_adaptive_rival.h"

#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_model.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

bool countsForTheRival(const ArenaSession &session)
{
    static const QString duel = sportSceneName(SportKind::duel);
    return session.sceneName() == duel && session.status() == QLatin1String("complete") && session.hits() >= 6
        && std::none_of(session.shots().begin(), session.shots().end(),
                        [](const ArenaShot &shot) { return shot.source == QLatin1String("demo"); });
}

} // namespace

double adaptiveRivalInterval(const std::vector<ArenaSession> &sessions)
{
    std::vector<double> perTarget;
    int duels = 0;
    for (const ArenaSession &session : sessions) {
        if (duels == adaptiveRivalDuels)
            break;
        if (!countsForTheRival(session))
            continue;
        // Counted before its value is checked, so a duel with an unusable duration still takes one
        // of the ten places.
        ++duels;
        const double value = session.duration() / 6;
        if (std::isfinite(value) && value > 0)
            perTarget.push_back(value);
    }
    if (perTarget.empty())
        return SportModel::defaultAdaptiveInterval;
    // Durations of 6, 7.2, 9 and 12 s give 1, 1.2, 1.5 and 2; index 2 picks 1.5, and the interval
    // is 1.545 s.
    std::sort(perTarget.begin(), perTarget.end());
    // The upper middle for an even count.
    return std::clamp(perTarget[perTarget.size() / 2] * 1.03, 0.5, 2.5);
}

} // namespace velkor
