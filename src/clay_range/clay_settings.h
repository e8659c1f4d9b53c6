#pragma once

// The settings of a clay session, shared by the clay range and the sporting clays: how the session ends, the
// launch rhythm, the flight speed, the clay size, the direction and whether clays come in pairs. The file holds
// the eleven keys in the record's order; the reader is strict and never clamps.

#include "platform/json_io.h"

#include <QString>

namespace velkor {

enum class ClaySessionMode { targets, shots, time };
enum class ClayDirection { random, left, right, away };

struct ClaySettings {
    ClaySessionMode mode = ClaySessionMode::targets;
    int count = 25;          // 1..1000: clays to decide (targets) or shots to take (shots)
    double minutes = 3.0;    // 0.1..180, the time mode's length
    bool randomDelay = false;
    double interval = 3.0;   // 0.4..30 s, fixed launch interval
    double minInterval = 2.0; // 0.4..30 s
    double maxInterval = 5.0; // 0.4..30 s, not below minInterval
    double speed = 1.0;      // 0.6..1.6, flight progress per second
    double clayScale = 1.0;  // 0.5..2.0, drawn size and hit area
    ClayDirection direction = ClayDirection::random;
    bool pairs = false;

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia rzutek";

    // "25 rzutek", "40 strzałów" or "3,0 min".
    QString label() const;
    // The time mode's limit in seconds.
    double timeLimit() const { return minutes * 60.0; }

    // The eleven keys in order: count an integer, the other numbers reals.
    Json toJson() const;
    // Strict: every key but clayScale (1.0 when missing or null) present, of its type and in its range, else
    // FormatError(formatMessage). Other keys are ignored.
    static ClaySettings fromJson(const Json &object);

    bool operator==(const ClaySettings &) const = default;
};

QString claySessionModeName(ClaySessionMode mode);
QString clayDirectionName(ClayDirection direction);

} // namespace velkor
