#pragma once

// The object that may cross a stage, as the moving-object catalogue offers it: its kind and its size in layout
// units.

#include "targets/target_kind.h"

#include <QList>
#include <QString>

namespace velkor {

struct MovingObjectDefinition {
    QString name;
    QString description;
    MovingObjectKind kind = MovingObjectKind::trainingPerson;
    double width = 150;
    double height = 300;

    // The three built-in objects, in the order of their kinds.
    static const QList<MovingObjectDefinition> &catalogue();

    bool operator==(const MovingObjectDefinition &) const = default;
};

} // namespace velkor
