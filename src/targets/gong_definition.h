#pragma once

// One gong of the built-in gong catalogue. Target views and scoring read only the diameter in inches.

#include <QList>
#include <QString>

namespace velkor {

struct GongDefinition {
    QString name;
    double diameterInches = 8.0;
    double diameterCm = 20.3;
    QString sound;

    // The three built-in gongs, smallest first. Stages and placed targets store an index into this list.
    static const QList<GongDefinition> &catalogue();

    bool operator==(const GongDefinition &) const = default;
};

} // namespace velkor
