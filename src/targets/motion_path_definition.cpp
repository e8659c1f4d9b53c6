/*
 * Builds the list of motion paths on first use and returns the same constant list from then on.
 */
#include "targets/motion_path_definition.h"

namespace velkor {

const QList<MotionPathDefinition> &MotionPathDefinition::catalogue()
{
    static const QList<MotionPathDefinition> paths{
        {QStringLiteral("Lewo-prawo"), QStringLiteral("poziomy przejazd")},
        {QStringLiteral("Góra-dół"), QStringLiteral("pionowy przejazd")},
        {QStringLiteral("Ósemka"), QStringLiteral("ruch po pętli")},
    };
    return paths;
}

} // namespace velkor
