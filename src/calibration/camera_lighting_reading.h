#pragma once

// One lighting reading of the camera picture, as the detector's diagnostics report it: how close the red channel
// comes to clipping, how much of the picture is clipped and how far the brightness moved.

#include <QDateTime>

#include <cstdint>

namespace velkor {

struct CameraLightingReading {
    // A reading older than this no longer describes the picture.
    static constexpr std::int64_t freshForMs = 3500;

    double red95 = 0;           // 95th percentile of the red channel, 0..255
    double clippedFraction = 0; // 0..1
    double shiftMax = 0;        // largest brightness shift, at least 0
    std::int64_t timeMicroseconds = 0; // wall clock when it was taken, microseconds since the epoch

    QDateTime time() const;
    // Younger than 3500 ms in whole milliseconds at `nowMicroseconds`.
    bool fresh(std::int64_t nowMicroseconds) const;
    bool fresh() const;

    friend bool operator==(const CameraLightingReading &, const CameraLightingReading &) = default;
};

} // namespace velkor
