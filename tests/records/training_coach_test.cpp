// The coach's average split: only positive splits of the shots after the first count.

#include "records/training_coach.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

QList<ShotRow> shotsWithSplits(const std::vector<double> &splits)
{
    QList<ShotRow> shots;
    for (std::size_t index = 0; index < splits.size(); ++index) {
        ShotRow row;
        row.number = static_cast<int>(index) + 1;
        row.split = splits[index];
        shots.append(row);
    }
    return shots;
}

struct SplitCase {
    const char *name;
    std::vector<double> splits; // the first is the first shot's
    double average;
};

TEST(TrainingCoach, averageSplitCountsOnlyPositiveSplitsAfterTheFirstShot)
{
    const std::vector<SplitCase> cases = {
        {"no shots", {}, 0.0},
        {"one shot: its split is its time", {1.8}, 0.0},
        {"all splits after the first are 0", {1.2, 0.0, 0.0}, 0.0},
        {"plain mean", {1.5, 0.5, 0.7}, 0.6},
        {"zeros and negatives do not pull it down", {1.5, 0.4, 0.0, -0.2, 0.8}, 0.6},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TrainingCoach::averageSplit(shotsWithSplits(c.splits)), c.average, 1e-12);
    }

    // The shot's number decides which is first, not its place in the list.
    QList<ShotRow> shots = shotsWithSplits({2.0, 0.5});
    shots[0].number = 3; // a later shot with a long split listed first
    EXPECT_NEAR(TrainingCoach::averageSplit(shots), 1.25, 1e-12);
}

} // namespace
} // namespace velkor
