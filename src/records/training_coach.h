#pragma once

// The coach's reading of a stage run, as the coach and progress cards show it.

#include "targets/shot_row.h"

#include <QList>

namespace velkor {

struct TrainingCoach {
    // The mean split, in seconds, of the shots after the first whose split is above 0; 0 without such a shot.
    // Only positive splits count here; the summary dialog's average counts every split after the first.
    static double averageSplit(const QList<ShotRow> &shots);
};

} // namespace velkor
