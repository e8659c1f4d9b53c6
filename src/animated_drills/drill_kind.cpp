/*
 * Maps each drill kind to its fixed identifier and title, and builds the settings file name from
 * the identifier.
 */
#include "animated_drills/drill_kind.h"

namespace velkor {

QString drillKindName(DrillKind kind)
{
    switch (kind) {
    case DrillKind::biathlon:
        return QStringLiteral("biathlon");
    case DrillKind::tunnel:
        return QStringLiteral("tunnel");
    case DrillKind::command:
        return QStringLiteral("command");
    }
    // A value outside the enumeration is named as the biathlon, so file names built from it are
    // never left with a gap; drillKindTitle returns an empty text instead.
    return QStringLiteral("biathlon");
}

QString drillKindTitle(DrillKind kind)
{
    switch (kind) {
    case DrillKind::biathlon:
        return QStringLiteral("Biathlon zimowy");
    case DrillKind::tunnel:
        return QStringLiteral("Tunel perspektywy");
    case DrillKind::command:
        return QStringLiteral("Kolor i komenda");
    }
    return QString();
}

QString drillSettingsFileName(DrillKind kind)
{
    return QStringLiteral("drill_") + drillKindName(kind) + QStringLiteral("_settings.json");
}

} // namespace velkor
