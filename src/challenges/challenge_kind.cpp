/*
 * Maps each challenge kind to its fixed name and its Polish title. The settings file, storage key
 * and picture path are all built around the name, so changing a name moves all three at once.
 */
#include "challenges/challenge_kind.h"

namespace velkor {

QString challengeKindName(ChallengeKind kind)
{
    switch (kind) {
    case ChallengeKind::field:
        return QStringLiteral("field");
    case ChallengeKind::cascade:
        return QStringLiteral("cascade");
    case ChallengeKind::memory:
        return QStringLiteral("memory");
    }
    // Reached only by a value outside the enum; such a value shares the field's name and paths.
    return QStringLiteral("field");
}

QString challengeKindTitle(ChallengeKind kind)
{
    switch (kind) {
    case ChallengeKind::field:
        return QStringLiteral("Tor terenowy");
    case ChallengeKind::cascade:
        return QStringLiteral("Kaskada stalowa");
    case ChallengeKind::memory:
        return QStringLiteral("Refleks i pamięć");
    }
    // Here a value outside the enum gives an empty title instead.
    return QString();
}

QString challengeSettingsFileName(ChallengeKind kind)
{
    return QStringLiteral("challenge_") + challengeKindName(kind) + QStringLiteral("_settings.json");
}

QString ChallengeInfo::storageKey(ChallengeKind kind)
{
    return QStringLiteral("challenge_") + challengeKindName(kind) + QStringLiteral("_sessions");
}

QString ChallengeInfo::asset(ChallengeKind kind)
{
    return QStringLiteral("assets/images/challenge-") + challengeKindName(kind) + QStringLiteral("-v1.png");
}

} // namespace velkor
