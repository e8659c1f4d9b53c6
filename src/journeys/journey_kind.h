#pragma once

// The six journey routes and what each one is made of: its files, its pictures, whether bystanders walk it and
// the colour of its haze; and the two vocabularies the route models speak, obstacles and what an opponent does.

#include <QRgb>
#include <QString>

#include <array>

namespace velkor {

enum class JourneyKind { factory, port, garage, night, range, storm };

inline constexpr std::array<JourneyKind, 6> allJourneyKinds{JourneyKind::factory, JourneyKind::port,
                                                             JourneyKind::garage,  JourneyKind::night,
                                                             JourneyKind::range,   JourneyKind::storm};

// "factory" … "storm": the kind's part of file names, of the memory file's keys and of session details.
QString journeyKindName(JourneyKind kind);

// A route as the scenes and the catalogue describe it.
class JourneyDescription {
public:
    explicit JourneyDescription(JourneyKind kind) : m_kind(kind) {}

    // The Polish name and one-line description, as the catalogue card shows them.
    QString routeName() const;
    QString routeLine() const;
    // "journey_<name>": names the route's settings file, history folder and laser tuning key.
    QString key() const;
    // The tiled ground picture.
    QString floor() const;
    // "assets/images/journey-<name>-cover-v1.png": the side covers (the storm route uses the forest's instead).
    QString cover() const;
    // "assets/images/journey-<name>-backdrop-v1.png", also the catalogue's preview picture.
    QString backdrop() const;
    // Port, garage and night show bystanders, and a hit on one costs points.
    bool civilians() const;
    // The route's haze colour.
    QRgb atmosphere() const;

private:
    JourneyKind m_kind;
};

enum class ObstacleType { gate, machine, door, hatch, log };

enum class EncounterAction { approach, cross, peek, emerge, retreat, steel, turning, moving };

// The Polish label a session record stores for the action ("Podejście" … "Ruchoma tarcza").
QString encounterActionLabel(EncounterAction action);

} // namespace velkor
