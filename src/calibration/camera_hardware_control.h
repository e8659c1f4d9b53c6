#pragma once

// One image property of the camera as the camera-controls channel reports it (exposure, gain, zoom, …): its
// kind, limits, step, choices and the mapping between its value and a slider position.

#include "platform/channel_value.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace velkor {

struct CameraHardwareControl {
    QString id;    // not empty
    QString label; // Polish
    QString kind;  // "range", "choice" or "toggle"
    QString unit;  // empty, "exposureLog2", "exposure100us" or a unit word such as "K"
    std::int64_t value = 0;
    std::int64_t min = 0; // min < max
    std::int64_t max = 1;
    std::int64_t step = 1; // > 0
    bool writable = false;
    // A change moves the picture (zoom): it invalidates the calibration and is never remembered.
    bool geometry = false;
    // The slider runs on a logarithmic scale; only with min > 0.
    bool logScale = false;
    // Value and Polish label of each choice, in reply order.
    QList<std::pair<std::int64_t, QString>> options;

    // One control map of a reply; nothing when any of its values is missing, of the wrong type or
    // inconsistent.
    static std::optional<CameraHardwareControl> parse(const ChannelValue &map);

    // Within the limits, on the step and, with choices, one of them.
    bool accepts(std::int64_t candidate) const;
    bool hasOption(std::int64_t candidate) const;
    // Slider position 0..1 of a value (clamped to the limits first).
    double fraction(std::int64_t candidate) const;
    // The value at a slider position, on the step.
    std::int64_t fromFraction(double fraction) const;
    // The nearest value on the step within the limits.
    std::int64_t quantize(double candidate) const;
    // The value as the user reads it: exposure times in seconds, else the number and the unit.
    QString display(std::int64_t candidate) const;

    bool operator==(const CameraHardwareControl &) const = default;
};

} // namespace velkor
