#pragma once

// A target placed on a stage: which target type, how far away (which sets its drawn size), where, how stretched,
// when it is up for a timed stage, and an optional waypoint path.

#include "platform/json_io.h"
#include "targets/scene_target_motion.h"

#include <QPointF>

#include <optional>

namespace velkor {

struct StageTargetInstance {
    int targetTypeIndex = 0;
    int gongIndex = 0;      // 0, 1, 2 = 8, 10, 12-inch gong
    int distanceIndex = 10; // into the distances 5 … 30 m; 10 is 15 m
    QPointF position{0.29, 0.55}; // normalised to the stage
    double widthScale = 1.0;
    double heightScale = 1.0;
    double appearAtSeconds = 0.0;
    double exposureSeconds = 30.0;
    std::optional<SceneTargetMotion> motion;

    // Throws RecordTypeError for a mistyped field, FormatError for a bad motion path.
    static StageTargetInstance fromJson(const Json &object);
    Json toJson() const;

    struct Changes {
        std::optional<int> targetTypeIndex;
        std::optional<int> gongIndex;
        std::optional<int> distanceIndex;
        std::optional<QPointF> position;
        std::optional<double> widthScale;
        std::optional<double> heightScale;
        std::optional<double> appearAtSeconds;
        std::optional<double> exposureSeconds;
        std::optional<SceneTargetMotion> motion;
        bool clearMotion = false; // wins over `motion`
    };
    StageTargetInstance copyWith(const Changes &changes) const;

    bool operator==(const StageTargetInstance &) const = default;
};

} // namespace velkor
