#pragma once

// Runs of the qualification course played shot by shot, for the model, painter and report tests.

#include "qualification/qualification_model.h"
#include "qualification/qualification_stage.h"

#include <QPointF>

#include <optional>

namespace velkor::test {

// A point inside the board's outline (in the lower inner rectangle) and one in the dashed field below it.
inline constexpr QPointF insideOutline{0.5, 0.4};
inline constexpr QPointF belowOutline{0.5, 0.9};

// Begins the model's current stage and shoots `hits` points inside, then `misses` below the outline, 0.1 s apart
// from 0.1 s; `extra` more shots inside follow. The stage then runs to its limit.
inline void playStage(QualificationModel &model, int hits, int misses, int extra = 0)
{
    model.beginOnSignal();
    double t = 0.1;
    const auto fire = [&](QPointF point) {
        model.advanceTo(t);
        model.shoot(point, QStringLiteral("mouse"));
        t += 0.1;
    };
    for (int i = 0; i < hits; ++i)
        fire(insideOutline);
    for (int i = 0; i < misses; ++i)
        fire(belowOutline);
    for (int i = 0; i < extra; ++i)
        fire(insideOutline);
    model.advanceTo(model.stage().limit);
}

// Plays the full course to its end scoring `points` (even, 0 to 100): the stages take their hits in order and
// fill up with misses. `extraInStage` adds one shot beyond the quota in that stage.
inline void playCourse(QualificationModel &model, int points, std::optional<int> extraInStage = std::nullopt)
{
    int hitsLeft = points / 2;
    for (int index = 0; index < qualificationStageCount; ++index) {
        const int rounds = qualificationCourse()[index].rounds;
        const int hits = std::min(rounds, hitsLeft);
        hitsLeft -= hits;
        playStage(model, hits, rounds - hits, extraInStage == index ? 1 : 0);
        model.nextStage();
    }
}

} // namespace velkor::test
