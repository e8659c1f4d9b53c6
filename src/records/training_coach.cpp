#include "records/training_coach.h"

namespace velkor {

double TrainingCoach::averageSplit(const QList<ShotRow> &shots)
{
    double sum = 0.0;
    int count = 0;
    for (const ShotRow &shot : shots) {
        if (shot.number > 1 && shot.split > 0.0) {
            sum += shot.split;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace velkor
