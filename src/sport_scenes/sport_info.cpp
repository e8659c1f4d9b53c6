/*
 * Derives a kind's storage key and picture path from sportKindName(), so renaming a kind would
 * move both.
 */
#include "sport_scenes/sport_info.h"

namespace velkor {

QString sportStorageKey(SportKind kind)
{
    return QStringLiteral("sport_") + sportKindName(kind) + QStringLiteral("_sessions");
}

QString sportAsset(SportKind kind)
{
    return QStringLiteral("assets/images/sport-") + sportKindName(kind) + QStringLiteral("-v1.png");
}

} // namespace velkor
