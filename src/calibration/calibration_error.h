#pragma once

// How far a fitted mapping misses an independent set of marker pairs, in device pixels of the window, and
// whether that is good enough to keep.

#include "calibration/screen_mapping.h"

#include <QSizeF>

#include <optional>
#include <span>

namespace velkor {

struct CalibrationError {
    double meanPixels = 0;
    double maxPixels = 0;
    std::optional<double> meanCm; // only when the projected width on the wall is known

    // Throws FormatError "Brak niezależnego pomiaru" for fewer than five pairs or an empty window, and
    // "Nieprawidłowe mapowanie" when a pair cannot be mapped.
    static CalibrationError measure(const ScreenMapping &mapping, std::span<const CalibrationPair> pairs,
                                    QSizeF pixels, std::optional<double> widthCm = std::nullopt);

    // Maximum within max(5, 0.6 % of the shorter side) and mean within max(3, 0.3 % of it).
    bool acceptable(QSizeF pixels) const;
};

} // namespace velkor
