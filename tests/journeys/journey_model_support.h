#pragma once

// Shared pieces of the journey model tests: a probe that reaches into the model, seeded construction, the start
// of a run and a frame loop.

#include "journeys/journey_model.h"

#include "journeys/journey_test_pictures.h"

#include <algorithm>
#include <functional>

namespace velkor::test {

inline const QSizeF journeySceneSize(1280, 720);
inline constexpr double journeyFrame = 1.0 / 60;

class JourneyProbe : public JourneyModel {
public:
    using JourneyModel::JourneyModel;
    using JourneyModel::spawnEncounter;
    void setNextSpawn(double at) { m_nextSpawn = at; }
    const PatrolEncounter &slot(int index) const { return *m_slots[std::size_t(index)]; }
};

inline JourneyProbe makeJourney(JourneyKind kind, int variant, std::uint32_t seed, const PatrolSettings &settings = {},
                                bool coversStopShots = false)
{
    return JourneyProbe(testJourneyPictures(coversStopShots), kind, variant, settings, std::mt19937(seed));
}

// A live run right after the start signal: no lead-in, run time 0.
inline void startJourney(JourneyModel &model)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
}

// Advances frame by frame until the run time reaches `until` or the run ends; `check` runs after every frame.
inline void runJourneyUntil(JourneyModel &model, double until, const std::function<void()> &check = {})
{
    while (!model.completedAt() && model.elapsed() < until - 1e-9) {
        model.advance(journeySceneSize, std::min(journeyFrame, until - model.elapsed()));
        if (check)
            check();
    }
}

// A point on a figure's body: the middle of its box, two fifths down (above the legs' gap).
inline QPointF journeyBodyPoint(const QRectF &rect)
{
    return {rect.center().x(), rect.top() + 0.4 * rect.height()};
}

} // namespace velkor::test
