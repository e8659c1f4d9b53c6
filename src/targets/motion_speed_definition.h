#pragma once

// A speed the stage builder offers for the object that crosses a stage.

#include <QList>
#include <QString>

namespace velkor {

struct MotionSpeedDefinition {
    QString name;
    double speedFactor = 0.18;

    // The three built-in speeds, slowest first. Stages store an index into this list; index 1 is the default.
    static const QList<MotionSpeedDefinition> &catalogue();

    bool operator==(const MotionSpeedDefinition &) const = default;
};

} // namespace velkor
