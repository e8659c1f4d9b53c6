#pragma once

// A label row describing one scoring zone of a target type to the user ("A-zone", "centrum korpusu", "5 pkt").
// It takes no part in scoring.

#include "platform/json_io.h"

#include <QString>

namespace velkor {

struct TargetHitboxDefinition {
    QString name;
    QString description;
    QString scoreLabel;

    static TargetHitboxDefinition fromJson(const Json &object);
    Json toJson() const;

    bool operator==(const TargetHitboxDefinition &) const = default;
};

} // namespace velkor
