#pragma once

// The settings of the forest patrol and of every journey route: what ends a run (its time or its shots), the
// walking pace, the gaps between spawn attempts, the time an opponent takes to arrive, how many may be on the
// path at once and the camera sway. Both limits stay in the record whatever the mode, so the one not in use is
// written back as it was read. The reader is strict and never clamps.

#include "platform/json_io.h"

#include <QString>

#include <array>
#include <cstdint>

namespace velkor {

enum class PatrolLimit { time, shots };

struct PatrolSettings {
    PatrolLimit mode = PatrolLimit::time;
    double minutes = 2.0;  // 0.1..60, the time mode's length
    double speed = 1.2;    // 0.5..2, metres of path per second of run time
    double gapMin = 3.0;   // 1..12 s, not above gapMax
    double gapMax = 6.0;   // 1..12 s
    double reaction = 7.0; // 4..12 s from an opponent's appearance to its arrival
    int shots = 30;        // 1..500, the shots mode's limit; misses count
    int opponents = 2;     // 1..2 on the path at once
    bool sway = true;

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia patrolu";

    // The time mode's limit in seconds.
    double seconds() const { return minutes * 60.0; }

    // mode, minutes, shots, speed, gapMin, gapMax, reaction, opponents, sway; "shots" and "opponents" integers,
    // the other numbers reals (2.0, not 2).
    Json toJson() const;
    // Strict: every key present, of its type and in range, gapMin not above gapMax, else
    // FormatError(formatMessage). Other keys are ignored; whole numbers read as reals where the record keeps one.
    static PatrolSettings fromJson(const Json &object);

    bool operator==(const PatrolSettings &) const = default;
};

// One number of the record with its range, declared once for the reader and the dialog.
struct PatrolNumberField {
    const char *key;
    double minimum;
    double maximum;
    bool integer;
};

// minutes, shots, speed, gapMin, gapMax, reaction, opponents: in the reader's order.
const std::array<PatrolNumberField, 7> &patrolNumberFields();
const PatrolNumberField &patrolNumberField(const char *key);

// "time", "shots".
QString patrolLimitName(PatrolLimit limit);

} // namespace velkor
