#pragma once

// Marker pairs made from a known camera geometry, for the mapping and fitting tests.

#include "calibration/screen_mapping.h"
#include "platform/json_io.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace velkor::test {

// How the camera sees the scene: corrected camera point = G(scene point), G a fixed perspective.
inline QPointF cameraCorrectedOf(QPointF scene)
{
    const double w = 0.05 * scene.x() + 0.08 * scene.y() + 1;
    return {(0.6 * scene.x() + 0.05 * scene.y() + 0.2) / w, (0.02 * scene.x() + 0.55 * scene.y() + 0.22) / w};
}

// The raw camera point whose radial correction with `radial` gives `corrected` (inverts the lens model).
inline QPointF uncorrected(QPointF corrected, double radial, double aspect)
{
    const double targetU = (corrected.x() - 0.5) * 2 * aspect;
    const double targetV = (corrected.y() - 0.5) * 2;
    double u = targetU;
    double v = targetV;
    for (int i = 0; i < 200; ++i) {
        const double s = 1 + radial * (u * u + v * v);
        u = targetU / s;
        v = targetV / s;
    }
    return {u / (2 * aspect) + 0.5, v / 2 + 0.5};
}

// Nine markers on a 3 × 3 grid seen through the geometry above with lens coefficient `radial`, each camera point
// moved by up to `noisePixels` of a 1280 × 720 camera (seeded, so every run sees the same noise).
inline std::vector<CalibrationPair> gridPairs(double radial, double aspect, double noisePixels = 0, unsigned seed = 7)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> noise(-noisePixels, noisePixels);
    std::vector<CalibrationPair> pairs;
    for (double y : {0.1, 0.5, 0.9}) {
        for (double x : {0.1, 0.5, 0.9}) {
            const QPointF scene(x, y);
            QPointF camera = uncorrected(cameraCorrectedOf(scene), radial, aspect);
            if (noisePixels > 0)
                camera += QPointF(noise(generator) / 1280.0, noise(generator) / 720.0);
            pairs.push_back({camera, scene});
        }
    }
    return pairs;
}

// Runs `action` and expects a FormatError carrying exactly `text`.
inline void expectFormatError(const std::function<void()> &action, const char *text)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const FormatError &error) {
        EXPECT_EQ(error.userText().toStdString(), text);
    }
}

} // namespace velkor::test
