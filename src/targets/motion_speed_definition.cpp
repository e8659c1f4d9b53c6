/*
 * Builds the speed list once, on first use, and shares it by constant reference.
 */
#include "targets/motion_speed_definition.h"

namespace velkor {

const QList<MotionSpeedDefinition> &MotionSpeedDefinition::catalogue()
{
    static const QList<MotionSpeedDefinition> speeds{
        {QStringLiteral("Wolno"), 0.1},
        {QStringLiteral("Średnio"), 0.18},
        {QStringLiteral("Szybko"), 0.28},
    };
    return speeds;
}

} // namespace velkor
