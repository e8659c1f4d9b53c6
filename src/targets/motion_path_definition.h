#pragma once

// A motion path the stage builder offers for the object that crosses a stage.

#include <QList>
#include <QString>

namespace velkor {

struct MotionPathDefinition {
    QString name;
    QString description;

    // The three built-in paths. Stages store an index into this list, so its order is part of the stage format.
    static const QList<MotionPathDefinition> &catalogue();

    bool operator==(const MotionPathDefinition &) const = default;
};

} // namespace velkor
