#pragma once

// How long a city walk session lasts: a number of shots or a time. Both limits stay in the record whatever the
// mode, so the one not in use is written back as it was read. The reader is strict and never clamps.

#include "platform/json_io.h"

#include <QString>

namespace velkor {

enum class CitySessionMode { shots, time };

struct CitySessionSettings {
    CitySessionMode mode = CitySessionMode::shots;
    int shots = 30;       // 1..1000; misses and no-shoot shots count
    double minutes = 3.0; // 0.1..180, the time mode's length

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia sesji";
    static constexpr int minimumShots = 1;
    static constexpr int maximumShots = 1000;
    static constexpr double minimumMinutes = 0.1;
    static constexpr double maximumMinutes = 180;

    // "30 strzałów", "3 min" or "2,50 min".
    QString label() const;
    // The time mode's limit in seconds.
    double timeLimit() const { return minutes * 60.0; }

    // mode, shots (an integer), minutes (a real), in this order.
    Json toJson() const;
    // Strict: the three keys present, of their type ("shots" an integer, 30.0 refused) and in range, else
    // FormatError(formatMessage). Other keys are ignored; whole minutes read as a real.
    static CitySessionSettings fromJson(const Json &object);

    bool operator==(const CitySessionSettings &) const = default;
};

QString citySessionModeName(CitySessionMode mode);

} // namespace velkor
