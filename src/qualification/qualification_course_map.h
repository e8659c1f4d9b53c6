#pragma once

// The course map of a stored qualification run, as its summary reads it. The map comes from a session file that
// the session reader does not check, so it is read tolerantly: a missing or mistyped value counts as absent, a
// stage record that is not a map is left out, and so is a shot the shot reader refuses.

#include "platform/json_io.h"
#include "scene_framework/arena_shot.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velkor {

struct QualificationStageSummary {
    // Whole numbers are held within ±10^9, so sums and the summary's arithmetic on them cannot overflow.
    std::int64_t index = 0; // its position in the list when absent
    std::int64_t yards = 0;
    std::int64_t rounds = 0;
    std::int64_t limit = 0;
    QString instruction;
    std::int64_t points = 0;
    std::int64_t missing = 0;
    std::int64_t extra = 0;
    bool interrupted = false;
    std::vector<ArenaShot> shots; // as the stage stored them: numbered within it, on its clock
};

struct QualificationCourseMap {
    bool usable = false; // the session carries a course map at all
    bool practice = false;
    double targetScale = 1;
    std::int64_t maximumPoints = 100;
    bool proceduresConfirmed = false;
    std::optional<Json> shooterDistanceMeters; // numbers only, kept as written
    std::optional<Json> imageWidthMeters;
    std::vector<QualificationStageSummary> stages;

    std::int64_t extras() const;

    static QualificationCourseMap read(const std::optional<Json> &course);
};

} // namespace velkor
