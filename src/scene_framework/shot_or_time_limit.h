#pragma once

// The progress figures of a run that ends after a number of shots or after a time (the walks): shots or whole
// seconds so far against the limit, a time shown on the scene's own clock face.

#include <QString>

namespace velkor {

struct ShotOrTimeLimit {
    bool timed = false;
    double seconds = 0; // the time limit
    int shots = 0;      // the shot limit
    QString (*clock)(double seconds) = nullptr; // "m:ss" of a time, as the scene shows it

    int goalCount() const;
    int progress(double elapsed, int shotsTaken) const;
    double progressFraction(double elapsed, int shotsTaken) const;
    QString progressLabel() const;
    QString progressValueLabel(double elapsed, int shotsTaken) const;
    QString progressGoalLabel() const;
};

} // namespace velkor
