#pragma once

// One gong of the built-in gong catalogue. Target views and scoring read only the diameter in inches.

#include <QString>

namespace velkor {

struct GongDefinition {
    QString name;
    double diameterInches = 8.0;
    double diameterCm = 20.3;
    QString sound;

    bool operator==(const GongDefinition &) const = default;
};

} // namespace velkor
