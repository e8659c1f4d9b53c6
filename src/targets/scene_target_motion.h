#pragma once

// The waypoint path of a placed target: from the target's own position through each waypoint in turn, every
// segment taking an equal share of `seconds`, after `delay`, once or for ever, optionally there and back.

#include "platform/json_io.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace velkor {

struct SceneTargetMotion {
    QList<QPointF> waypoints; // normalised to the stage
    double seconds = 1.0;     // one pass, base through the last waypoint
    double delay = 0.0;
    bool loop = false;
    bool pingPong = false;

    // The one message of every reading failure.
    static QString formatErrorText();

    // Strict: anything missing, mistyped or out of range throws FormatError.
    static SceneTargetMotion fromJson(const Json &value);
    Json toJson() const;

    struct Changes {
        std::optional<QList<QPointF>> waypoints;
        std::optional<double> seconds;
        std::optional<double> delay;
        std::optional<bool> loop;
        std::optional<bool> pingPong;
    };
    // A given `seconds` that is not a positive finite number is ignored, so that a path never divides by zero.
    SceneTargetMotion copyWith(const Changes &changes) const;

    // Where a target placed at `base` is at run time `t` seconds.
    QPointF positionAt(QPointF base, double t) const;

    bool operator==(const SceneTargetMotion &) const = default;
};

} // namespace velkor
