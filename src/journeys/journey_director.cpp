/*
 * Turns a run's elapsed time into a chapter number and a phase within it, and derives the rest
 * from those two. The phase decides travel or standstill and the distance covered; the chapter
 * number picks the variant, which selects a table row for label and action. Window times are the
 * chapter's start plus an offset, so they shift with the reaction time through the chapter length.
 */
#include "journeys/journey_director.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

// Labels are UTF-8 literals, so they must be read with QString::fromUtf8.
struct EventRow {
    const char *label;
    EncounterAction action;
};

// Per route, events 0, 1 and 2.
const std::array<std::array<EventRow, 3>, 6> eventRows{{
    {{{"Brama hali", EncounterAction::emerge},
      {"Maszyna i para", EncounterAction::cross},
      {"Wychylenia zza filarów", EncounterAction::peek}}},
    {{{"Przeładunek / wózek", EncounterAction::cross},
      {"Opuszczanie kontenera", EncounterAction::peek},
      {"Otwarte drzwi kontenera", EncounterAction::emerge}}},
    {{{"Wysiadanie z auta", EncounterAction::emerge},
      {"Otwarty bagażnik", EncounterAction::peek},
      {"Wyjazd z miejsca", EncounterAction::cross}}},
    {{{"Przejście przez ulicę", EncounterAction::cross},
      {"Postać w bramie", EncounterAction::peek},
      {"Krótkie pojawienie i odwrót", EncounterAction::retreat}}},
    {{{"Popper uruchamia tarczę", EncounterAction::steel},
      {"Tarcze obrotowe", EncounterAction::turning},
      {"Tarcze w ruchu", EncounterAction::moving}}},
    {{{"Rozwidlenie / obejście drzewa", EncounterAction::approach},
      {"Przejście przy chacie", EncounterAction::retreat},
      {"Wiatr i przebiegnięcie", EncounterAction::cross}}},
}};

// The route's enum value is the row index, so the table must keep JourneyKind's order; event must
// be 0..2, as nothing checks it here.
const EventRow &eventRow(JourneyKind kind, int event)
{
    return eventRows[static_cast<int>(kind)][event];
}

} // namespace

double JourneyDirector::travelTime(JourneyKind kind)
{
    switch (kind) {
    case JourneyKind::factory:
        return 6.0;
    case JourneyKind::garage:
        return 5.0;
    case JourneyKind::range:
        return 4.0;
    case JourneyKind::port:
    case JourneyKind::night:
    case JourneyKind::storm:
        return 0.0;
    }
    return 0.0;
}

double JourneyDirector::cycle() const
{
    if (travel() > 0.0)
        return travel() + 2.0 * m_reaction + 3.0;
    return m_kind == JourneyKind::night ? 25.0 : 22.0;
}

int JourneyDirector::chapter(double t) const
{
    const double length = cycle();
    auto number = static_cast<int>(std::floor(t / length));
    // The division may round across a chapter boundary; the chapter is the one whose span holds t.
    if (t < number * length)
        --number;
    else if (t >= (number + 1) * length)
        ++number;
    return number;
}

double JourneyDirector::phase(double t) const
{
    const double length = cycle();
    // The upper clamp keeps a rounded difference strictly below the chapter length.
    return std::clamp(t - chapter(t) * length, 0.0, std::nextafter(length, 0.0));
}

bool JourneyDirector::stopped(double t) const
{
    return travel() > 0.0 && phase(t) >= travel();
}

int JourneyDirector::event(double t) const
{
    const int variant = (m_openingVariant + chapter(t)) % 3;
    // The remainder of a negative sum is negative in C++; adding 3 brings it back to 0..2.
    return variant < 0 ? variant + 3 : variant;
}

double JourneyDirector::distance(double t, double speed) const
{
    const double time = travel();
    if (time <= 0.0)
        return t * speed;
    const double u = std::clamp(phase(t) / time, 0.0, 1.0);
    const double eased = u * u * (3.0 - 2.0 * u);
    // Each chapter covers time * speed metres, and the easing ends at 1, so the distance does not
    // jump at a chapter change. Factory at speed 1.5, chapter 2, phase 3: eased is 0.5, giving 2.5
    // * 6 * 1.5 = 22.5 m.
    return (chapter(t) + eased) * time * speed;
}

double JourneyDirector::windowOffset(double t) const
{
    if (travel() > 0.0)
        return travel() + 0.8;
    // The night variants open at 6, 7.5 and 9 s.
    if (m_kind == JourneyKind::night)
        return 6.0 + 1.5 * event(t);
    return 2.0;
}

double JourneyDirector::start(double t) const
{
    return chapter(t) * cycle() + windowOffset(t);
}

double JourneyDirector::end(double t) const
{
    return (chapter(t) + 1) * cycle() - 1.0;
}

bool JourneyDirector::active(double t) const
{
    // Factory with reaction 1 has an 11 s chapter: open from 6.8 up to, not including, 8 s.
    return start(t) <= t && t < end(t) - 2.0;
}

double JourneyDirector::nextWindow(double t) const
{
    if (t < start(t))
        return start(t);
    if (active(t))
        return t;
    // The extra millisecond lands inside the next chapter even if the product rounds low.
    return start((chapter(t) + 1) * cycle() + 0.001);
}

QString JourneyDirector::label(double t) const
{
    if (travel() > 0.0 && !stopped(t))
        return QStringLiteral("Przejazd do stanowiska %1").arg(chapter(t) + 1);
    if (m_kind == JourneyKind::night && !active(t))
        return QStringLiteral("Spokojny odcinek / kawiarnia");
    return QString::fromUtf8(eventRow(m_kind, event(t)).label);
}

EncounterAction JourneyDirector::action(int ordinal, double t) const
{
    const int variant = event(t);
    // Odd encounters take the steel target and even ones peek; elsewhere the ordinal has no
    // effect.
    if (m_kind == JourneyKind::range && variant == 0)
        return ordinal % 2 != 0 ? EncounterAction::steel : EncounterAction::peek;
    return eventRow(m_kind, variant).action;
}

} // namespace velkor
