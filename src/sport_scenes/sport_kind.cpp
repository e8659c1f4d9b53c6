/*
 * Maps each sport kind to two texts: a lower-case identifier for keys and paths, and a display
 * name. In both switches the duel breaks out to the final return, so a value outside the enum also
 * gets the duel's text and no path ends without a result.
 */
#include "sport_scenes/sport_kind.h"

namespace velkor {

QString sportKindName(SportKind kind)
{
    switch (kind) {
    case SportKind::texas:
        return QStringLiteral("texas");
    case SportKind::pendulum:
        return QStringLiteral("pendulum");
    case SportKind::sporting:
        return QStringLiteral("sporting");
    case SportKind::mechanical:
        return QStringLiteral("mechanical");
    case SportKind::duel:
        break;
    }
    return QStringLiteral("duel");
}

QString sportSceneName(SportKind kind)
{
    switch (kind) {
    case SportKind::texas:
        return QStringLiteral("Texas Star");
    case SportKind::pendulum:
        return QStringLiteral("Popper i wahadło");
    case SportKind::sporting:
        return QStringLiteral("Sporting Clays");
    case SportKind::mechanical:
        return QStringLiteral("Strzelnica mechaniczna");
    case SportKind::duel:
        break;
    }
    return QStringLiteral("Pojedynek sportowy");
}

} // namespace velkor
