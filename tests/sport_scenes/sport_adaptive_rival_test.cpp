/*
 * Checks how past duels set the adaptive rival's seconds per plate. A Duel describes one session,
 * duelSession builds it shot by shot, and intervalOf passes a list of them, newest first, to
 * adaptiveRivalInterval. The expected result is the median of duration / 6 over the duels that
 * count, times 1.03, held between 0.5 and 2.5, or 1.1 when none counts.
 */
#include "sport_scenes/sport_adaptive_rival.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

// The defaults describe a duel that counts, so each case names only the field that changes its
// result.
struct Duel {
    double duration = 9;
    int hits = 6;
    QString status = QStringLiteral("complete");
    QString scene = QStringLiteral("Pojedynek sportowy");
    bool demoShot = false;
};

ArenaSession duelSession(const Duel &duel)
{
    ArenaSession::Fields fields;
    fields.sceneName = duel.scene;
    fields.status = duel.status;
    fields.duration = duel.duration;
    for (int i = 0; i < duel.hits + 1; ++i) {
        ArenaShot shot;
        shot.number = i + 1;
        shot.time = i * 0.1;
        shot.target = i < duel.hits ? std::optional<int>(i % 6) : std::nullopt; // and one miss
        // A single demo shot among live ones is enough to keep the whole session out.
        shot.source = duel.demoShot && i == 0 ? QStringLiteral("demo") : QStringLiteral("laser");
        fields.shots.push_back(shot);
    }
    return ArenaSession(std::move(fields));
}

double intervalOf(std::initializer_list<Duel> duels)
{
    std::vector<ArenaSession> sessions;
    for (const Duel &duel : duels)
        sessions.push_back(duelSession(duel));
    return adaptiveRivalInterval(sessions);
}

TEST(AdaptiveRivalInterval, medianSecondsPerPlateOfTheQualifyingDuels)
{
    EXPECT_DOUBLE_EQ(intervalOf({}), 1.1);
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 9}}), 1.5 * 1.03);
    // 0.3 and 0.4 per plate: the upper middle, 0.412, raised to the fastest rival.
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 1.8}, {.duration = 2.4}}), 0.5);
    // The durations are out of order on purpose: 1, 2 and 1.5 seconds a plate have the median 1.5
    // only once sorted.
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 6}, {.duration = 12}, {.duration = 9}}), 1.5 * 1.03);
    // 60 / 6 is 10 seconds a plate, cut to the slowest rival's 2.5.
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 60}}), 2.5);
    // Durations that say nothing leave the default.
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 0}, {.duration = std::numeric_limits<double>::infinity()}}), 1.1);
}

TEST(AdaptiveRivalInterval, onlyCompleteLiveDuelsWithSixHitsCount)
{
    const Duel counted{.duration = 9};
    // 1.545 is 1.5 * 1.03 from the counted duel alone. If the 12 second duel counted too, the
    // upper middle would be 2 and the result 2.06.
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 12, .hits = 5}, counted}), 1.545);
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 12, .status = QStringLiteral("interrupted")}, counted}), 1.545);
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 12, .demoShot = true}, counted}), 1.545);
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 12, .scene = QStringLiteral("Texas Star")}, counted}), 1.545);
    EXPECT_DOUBLE_EQ(intervalOf({{.duration = 12, .hits = 5}}), 1.1);
}

TEST(AdaptiveRivalInterval, onlyTheTenNewestDuelsCount)
{
    std::vector<ArenaSession> sessions;
    for (int i = 0; i < 10; ++i)
        sessions.push_back(duelSession({.duration = 6})); // 1 s a plate
    sessions.insert(sessions.begin() + 4, duelSession({.duration = 12, .hits = 4})); // not a duel that counts
    sessions.push_back(duelSession({.duration = 30}));  // the eleventh, older: ignored
    sessions.push_back(duelSession({.duration = 30}));
    EXPECT_DOUBLE_EQ(adaptiveRivalInterval(sessions), 1.03);
}

} // namespace
} // namespace velkor
