#pragma once

// The time plan of a journey route, as a pure function of the run's elapsed time t (seconds, never negative):
// where the view is, whether it stands at a station, which of the three event variants the current chapter plays,
// when an event window is open, what the moment is called and what an opponent does. It holds no state and is
// made afresh whenever it is needed.
//
// A run is a row of chapters of equal length. On the station routes (factory, garage, range) a chapter begins
// with T seconds of travel to the next station, eased in and out, and stands still for the rest; the other routes
// walk on at an even pace. Consecutive chapters play the variants in turn, starting at the opening variant.

#include "journeys/journey_kind.h"

#include <QString>

namespace velkor {

class JourneyDirector {
public:
    JourneyDirector(JourneyKind kind, int openingVariant, double reaction)
        : m_kind(kind), m_openingVariant(openingVariant), m_reaction(reaction)
    {
    }

    // Seconds of travel at the start of each chapter: factory 6, garage 5, range 4, none on the walking routes.
    static double travelTime(JourneyKind kind);

    JourneyKind kind() const { return m_kind; }
    int openingVariant() const { return m_openingVariant; }
    double reaction() const { return m_reaction; }

    // The length of one chapter: T + 2 x reaction + 3 on the station routes; night 25 s, port and storm 22 s.
    double cycle() const;
    int chapter(double t) const;
    // Seconds into the current chapter, in [0, cycle).
    double phase(double t) const;
    // Standing at a station: past the chapter's travel on a station route; never on a walking route.
    bool stopped(double t) const;
    // The chapter's event variant, 0..2.
    int event(double t) const;
    // Metres travelled at the settings' walking `speed`.
    double distance(double t, double speed) const;

    // The current chapter's event window: it opens at `start` and stays open until 3 s before the chapter ends
    // (`end` is a second before the chapter's end).
    double start(double t) const;
    double end(double t) const;
    bool active(double t) const;
    // `t` itself while a window is open, else when the next one opens.
    double nextWindow(double t) const;

    // The Polish name of what happens now: the travel to a station, the event, or the calm stretch of the night
    // route outside its windows.
    QString label(double t) const;
    // What the `ordinal`-th encounter of the chapter (1-based) does.
    EncounterAction action(int ordinal, double t) const;

private:
    double travel() const { return travelTime(m_kind); }
    double windowOffset(double t) const;

    JourneyKind m_kind;
    int m_openingVariant;
    double m_reaction;
};

} // namespace velkor
