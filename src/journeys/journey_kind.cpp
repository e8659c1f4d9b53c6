/*
 * Turns a route's enumerator into the texts, picture paths and haze colour the rest of the program
 * asks for. Tables are indexed through routeIndex(), while the floor picture and the action labels
 * come from switches. The settings key, the cover path and the backdrop path are all built from
 * journeyKindName(), so renaming a route there moves its files and its key as well.
 */
#include "journeys/journey_kind.h"

#include "scene_kit/journey_route_texts.h"

namespace velkor {

namespace {

// The enumerators have no explicit values, so factory is 0 and storm is 5. A table read through
// this index must keep the enum's order and have an entry for each route, as the index is not
// checked.
int routeIndex(JourneyKind kind)
{
    return static_cast<int>(kind);
}

} // namespace

QString journeyKindName(JourneyKind kind)
{
    static const std::array<QString, 6> names{QStringLiteral("factory"), QStringLiteral("port"),
                                              QStringLiteral("garage"),  QStringLiteral("night"),
                                              QStringLiteral("range"),   QStringLiteral("storm")};
    return names[routeIndex(kind)];
}

QString JourneyDescription::routeName() const
{
    return QString::fromUtf8(journeyRouteNames[routeIndex(m_kind)]);
}

QString JourneyDescription::routeLine() const
{
    return QString::fromUtf8(journeyRouteLines[routeIndex(m_kind)]);
}

QString JourneyDescription::key() const
{
    return QStringLiteral("journey_") + journeyKindName(m_kind);
}

QString JourneyDescription::floor() const
{
    // Without a default label, compilers can warn when a new route has no floor picture. The empty
    // string after the switch answers for a value outside the enum.
    switch (m_kind) {
    case JourneyKind::factory:
    case JourneyKind::port:
    case JourneyKind::garage:
        return QStringLiteral("assets/images/journey-concrete-floor-v1.png");
    case JourneyKind::night:
        return QStringLiteral("assets/images/journey-paving-floor-v1.png");
    case JourneyKind::range:
        return QStringLiteral("assets/images/patrol-soil-v1.png");
    case JourneyKind::storm:
        return QStringLiteral("assets/images/patrol-floor-v2.png");
    }
    return QString();
}

QString JourneyDescription::cover() const
{
    return QStringLiteral("assets/images/journey-%1-cover-v1.png").arg(journeyKindName(m_kind));
}

QString JourneyDescription::backdrop() const
{
    return QStringLiteral("assets/images/journey-%1-backdrop-v1.png").arg(journeyKindName(m_kind));
}

bool JourneyDescription::civilians() const
{
    return m_kind == JourneyKind::port || m_kind == JourneyKind::garage || m_kind == JourneyKind::night;
}

QRgb JourneyDescription::atmosphere() const
{
    // Written as 0xAARRGGBB with full alpha, in the order of the enum.
    static constexpr std::array<QRgb, 6> colours{0xFF34454A, 0xFF8DABB6, 0xFF424B4C,
                                                 0xFF172337, 0xFF9BADA0, 0xFF536B68};
    return colours[routeIndex(m_kind)];
}

QString encounterActionLabel(EncounterAction action)
{
    // JourneyModel::encounterLabel() appends these words to its own label, so a changed wording
    // changes that text too.
    switch (action) {
    case EncounterAction::approach:
        return QStringLiteral("Podejście");
    case EncounterAction::cross:
        return QStringLiteral("Przebiegnięcie");
    case EncounterAction::peek:
        return QStringLiteral("Krótkie pojawienie");
    case EncounterAction::emerge:
        return QStringLiteral("Wyjście zza drzwi");
    case EncounterAction::retreat:
        return QStringLiteral("Wycofanie");
    case EncounterAction::steel:
        return QStringLiteral("Popper");
    case EncounterAction::turning:
        return QStringLiteral("Obrotnica");
    case EncounterAction::moving:
        return QStringLiteral("Ruchoma tarcza");
    }
    return QString();
}

} // namespace velkor
