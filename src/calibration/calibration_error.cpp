/*
 * Measures how far a fitted mapping lands from known scene points and judges the misses against
 * limits that grow with the window.
 */
#include "calibration/calibration_error.h"

#include "platform/json_io.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkor {

CalibrationError CalibrationError::measure(const ScreenMapping &mapping, std::span<const CalibrationPair> pairs,
                                           QSizeF pixels, std::optional<double> widthCm)
{
    const double width = pixels.width();
    const double height = pixels.height();
    // The negated comparisons refuse NaN sizes as well as zero and negative ones.
    if (pairs.size() < 5 || !(width > 0) || !(height > 0))
        throw FormatError(QStringLiteral("Brak niezależnego pomiaru"));

    double sum = 0;
    double largest = 0;
    for (const CalibrationPair &pair : pairs) {
        const std::optional<QPointF> mapped = mapping.map(pair.camera, false);
        if (!mapped)
            throw FormatError(QStringLiteral("Nieprawidłowe mapowanie"));
        // Each axis is scaled to pixels before the distance is taken: on 1920 x 1080, misses of
        // 0.001 and 0.002 are 1.92 and 2.16 px, together about 2.89 px.
        const double e = std::hypot((mapped->x() - pair.scene.x()) * width, (mapped->y() - pair.scene.y()) * height);
        sum += e;
        // std::max would drop a NaN residual; it has to poison the maximum instead.
        largest = (std::isnan(e) || std::isnan(largest)) ? std::numeric_limits<double>::quiet_NaN()
                                                          : std::max(largest, e);
    }

    CalibrationError error;
    error.meanPixels = sum / static_cast<double>(pairs.size());
    error.maxPixels = largest;
    // With 200 cm across 1920 px, a mean of 2.4 px is 0.25 cm.
    if (widthCm)
        error.meanCm = error.meanPixels * *widthCm / width;
    return error;
}

bool CalibrationError::acceptable(QSizeF pixels) const
{
    // At 1080 px the limits are 6.48 and 3.24 px; the fixed floors rule below about 833 px for the
    // maximum and 1000 px for the mean.
    const double shorter = std::min(pixels.width(), pixels.height());
    // Comparisons with NaN are false, so a residual that is not a number never passes.
    return maxPixels <= std::max(5.0, 0.006 * shorter) && meanPixels <= std::max(3.0, 0.003 * shorter);
}

} // namespace velkor
