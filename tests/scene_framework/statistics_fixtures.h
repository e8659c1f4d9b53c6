/*
 * Builds ready-made arena sessions with fixed numbers, so that tests can compare views and texts
 * against known values. Each session starts as a shot list from shotsAt, gets its points, reaction
 * times or offsets written onto single shots, and then goes through sessionOf, which fills in the
 * fields the caller left blank. Totals stored beside the shots, such as stages and encounters, are
 * typed by hand and not computed, so a changed shot time or target means changing them too.
 */
#pragma once

// Sessions of every scoring mode for the statistics views and display texts.

#include "l10n/app_localizations.h"
#include "platform/json_io.h"
#include "scene_framework/arena_session.h"
#include "support/record_builders.h"

#include <QString>

#include <optional>
#include <vector>

namespace velkor::test {

// The two languages the texts are checked in.
inline const AppLocalizations &en = AppLocalizations::english();
inline const AppLocalizations &pl = AppLocalizations::polish();

// A shot list with consistent numbers, splits and times: shot i at `times[i]`, hitting `targets[i]` (none: miss).
inline std::vector<ArenaShot> shotsAt(const std::vector<double> &times, const std::vector<std::optional<int>> &targets,
                                      const QString &source = QStringLiteral("laser"))
{
    // The times set the length of the list: a target list that is too short leaves the remaining
    // shots as misses, and surplus targets are ignored.
    std::vector<ArenaShot> shots;
    for (std::size_t i = 0; i < times.size(); ++i) {
        ArenaShot shot;
        shot.number = static_cast<int>(i) + 1;
        shot.time = times[i];
        // The first shot has no predecessor, so its split keeps the default; with times 1.12 and
        // 1.71 the second shot gets 0.59.
        if (i > 0)
            shot.split = times[i] - times[i - 1];
        shot.target = i < targets.size() ? targets[i] : std::nullopt;
        shot.source = source;
        shots.push_back(shot);
    }
    return shots;
}

// Blank fields get defaults, so a caller names just what its test depends on.
inline ArenaSession sessionOf(ArenaSession::Fields fields)
{
    if (fields.id.isEmpty())
        fields.id = QStringLiteral("run_1");
    if (fields.status.isEmpty())
        fields.status = QStringLiteral("complete");
    // A duration of 0 counts as unset, so a session with shots cannot keep an explicit 0. The last
    // shot in the list is taken as the latest: one at 4.4 gives 4.9. Without shots the duration
    // stays 0.
    if (fields.duration == 0 && !fields.shots.empty())
        fields.duration = fields.shots.back().time + 0.5;
    return ArenaSession(std::move(fields));
}

// Steel arena: 6 plates, 5 hits of 7 shots.
inline ArenaSession steelSession(const QString &id = QStringLiteral("steel_1"), Timestamp startedAt = localTime(2026, 3, 5))
{
    // Scoring mode, scene name and goal count are not set here and come from the defaults of
    // Fields.
    return sessionOf({.id = id,
                      .modeLabel = QStringLiteral("Wahadło / tempo 1.5x"),
                      .startedAt = startedAt,
                      .moving = true,
                      .shots = shotsAt({1.12, 1.71, 2.05, 2.9, 3.31, 3.95, 4.4}, {0, 1, std::nullopt, 2, 3, std::nullopt, 4})});
}

// A field challenge with two stored stations.
inline ArenaSession challengeSession()
{
    std::vector<ArenaShot> shots = shotsAt({0.8, 1.4, 2.2, 3.0, 3.6}, {0, 1, 2, std::nullopt, 3});
    for (ArenaShot &shot : shots)
        if (shot.target)
            shot.points = 5;
    Json stages = Json::array();
    // The stages split the five shots in order: the first three end at 2.2, the other two take 3.6
    // - 2.2 = 1.4. At 5 points a hit that makes 15 and 5.
    stages.push_back(Json{{"name", "STANOWISKO 1"}, {"duration", 2.2}, {"shots", 3}, {"hits", 3}, {"goal", 3}, {"points", 15}});
    stages.push_back(Json{{"name", "STANOWISKO 2"}, {"duration", 1.4}, {"shots", 2}, {"hits", 1}, {"goal", 3}, {"points", 5}});
    return sessionOf({.sessionSettings = Json{{"challenge", "field"}, {"stages", stages}},
                      .id = QStringLiteral("challenge_1"),
                      .sceneName = QStringLiteral("Field Challenge"),
                      .modeLabel = QStringLiteral("Statyczne"),
                      .scoringMode = QStringLiteral("challenge"),
                      .startedAt = localTime(2026, 3, 5, 13),
                      .shots = shots});
}

// A patrol with one encounter hit and one missed.
inline ArenaSession patrolSession()
{
    std::vector<ArenaShot> shots = shotsAt({2.4, 5.1, 5.9}, {0, std::nullopt, 1});
    shots[0].reactionTime = 0.62;
    shots[0].points = 5;
    shots[2].reactionTime = 0.91;
    shots[2].points = 3;
    Json encounters = Json::array();
    // The times agree with the first shot: 1.78 + 0.62 = 2.4.
    encounters.push_back(Json{{"number", 1}, {"actor", "uzbrojony"}, {"cover", "drzewo"}, {"born", 1.78}, {"hitAt", 2.4}, {"reaction", 0.62}});
    // A missed encounter has a null hit time and no reaction key at all, so readers meet both
    // forms of an absent value.
    encounters.push_back(Json{{"number", 2}, {"actor", "cywil"}, {"cover", "skała"}, {"born", 4.2}, {"hitAt", nullptr}});
    // An entry that is not an object, for readers that must cope with malformed stored data.
    encounters.push_back(Json("not an encounter"));
    return sessionOf({.sessionSettings = Json{{"encounters", encounters}, {"distance", 412.6}},
                      .outcome = QStringLiteral("survived"),
                      .id = QStringLiteral("patrol_1"),
                      .sceneName = QStringLiteral("Forest Patrol"),
                      .modeLabel = QStringLiteral("Przejście"),
                      .scoringMode = QStringLiteral("patrol"),
                      .goalCount = 8,
                      .startedAt = localTime(2026, 3, 6, 9),
                      .shots = shots});
}

// A ring session with its group; one shot went off the target.
inline ArenaSession ringSession()
{
    std::vector<ArenaShot> shots = shotsAt({1.5, 3.2, 5.0, 6.6, 8.1}, {0, 0, 0, std::nullopt, 0});
    // These three arrays run parallel to the shots and need an entry for each one, since the loop
    // below is bounded by the shot count alone. The fourth entry is the miss: x = 1.3 lies beyond
    // the target's edge at radius 1, and it scores 0.
    const double xs[] = {0.05, -0.12, 0.2, 1.3, 0.02};
    const double ys[] = {-0.1, 0.08, 0.15, -0.4, 0.0};
    const int points[] = {10, 9, 8, 0, 10};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        shots[i].x = xs[i];
        shots[i].y = ys[i];
        shots[i].points = points[i];
    }
    return sessionOf({.id = QStringLiteral("rings_1"),
                      .sceneName = QStringLiteral("Precision Lab"),
                      .modeLabel = QStringLiteral("Ekspozycja 3 s / 10 strzałów"),
                      .scoringMode = QStringLiteral("rings"),
                      .goalCount = 10,
                      .startedAt = localTime(2026, 3, 6, 10),
                      .shots = shots});
}

// A decision run with a no-shoot shot.
inline ArenaSession decisionSession()
{
    std::vector<ArenaShot> shots = shotsAt({1.0, 1.9, 2.7}, {0, std::nullopt, 1});
    shots[0].points = 5;
    shots[0].reactionTime = 0.55;
    // The no-shoot shot has neither target nor points, so it also counts as a miss. Just the first
    // shot carries a reaction time, which leaves a hit without one.
    shots[1].noShoot = true;
    shots[2].points = 5;
    return sessionOf({.id = QStringLiteral("decision_1"),
                      .sceneName = QStringLiteral("City Walk"),
                      .modeLabel = QStringLiteral("Statyczne"),
                      .scoringMode = QStringLiteral("decision"),
                      .goalCount = 6,
                      .startedAt = localTime(2026, 3, 7, 18),
                      .shots = shots});
}

} // namespace velkor::test
