// The projection stage of a busy live run: the first background, ten placed targets, sixty hits and the low-light
// veil, twelve seconds in.
#pragma once

#include "home/built_in_catalogues.h"
#include "stage_view/projection_stage_view.h"

namespace velkor::bench {

inline ProjectionStageView::Data busyStage()
{
    ProjectionStageView::Data data;
    data.background = builtInBackgrounds().first();
    data.inputs.targetTypes = builtInTargetTypes();
    data.inputs.distanceOptions = shootingDistances();
    data.inputs.running = true;
    data.inputs.elapsedSeconds = 12.0;
    data.inputs.scenario.movingTargets = false;
    data.inputs.scenario.lowLight = true;
    for (int i = 0; i < 10; ++i) {
        StageTargetInstance target = defaultPlacedTarget();
        target.targetTypeIndex = i % 4;
        target.position = {0.12 + 0.085 * i, 0.35 + 0.04 * (i % 4)};
        target.distanceIndex = 6 + i;
        data.inputs.stageTargets.append(target);
        data.inputs.visibleTargetIndexes.append(i);
    }
    for (int i = 0; i < 60; ++i) {
        ShotRow row;
        row.number = 60 - i;
        row.time = 12.0 - 0.19 * i;
        row.isHit = true;
        row.point = {0.1 + 0.013 * i, 0.3 + 0.007 * (i % 40)};
        row.localPoint = row.point;
        data.inputs.shotRows.append(row);
    }
    return data;
}

// The next tick of `data` with a new hit landing: the run moves on by 80 ms and the oldest row comes back as shot
// number 61 + `shot`, at a place that moves with `shot`.
inline void landNewShot(ProjectionStageView::Data &data, int shot)
{
    data.inputs.elapsedSeconds += 0.08;
    ShotRow row = data.inputs.shotRows.takeLast();
    row.number = 61 + shot;
    row.point = {0.1 + 0.0007 * (shot % 1000), 0.3 + 0.0003 * (shot % 1000)};
    data.inputs.shotRows.prepend(row);
}

} // namespace velkor::bench
