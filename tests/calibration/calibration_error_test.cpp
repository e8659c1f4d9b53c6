/*
 * Checks how calibration error is measured and judged. Pairs of camera and scene points with
 * chosen offsets go through an identity mapping, so the expected pixel misses can be worked out by
 * hand. The measuring tests cover the mean, the maximum, the optional centimetre value and the
 * inputs that must raise a format error. The acceptance test skips measuring and builds the error
 * values directly, so its limits are probed on their own.
 */
#include "calibration/calibration_error.h"

#include "calibration_test_pairs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;
using velkor::test::expectFormatError;

namespace {

const ScreenMapping identityMapping({1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1);

// Five pairs the identity misses by the given scene offsets.
std::vector<CalibrationPair> offsetPairs(const std::vector<QPointF> &offsets)
{
    std::vector<CalibrationPair> pairs;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Five points run from (0.1, 0.2) to (0.7, 0.6), all inside the unit square.
        const QPointF camera(0.1 + 0.15 * i, 0.2 + 0.1 * i);
        pairs.push_back({camera, camera + offsets[i]});
    }
    return pairs;
}

} // namespace

TEST(CalibrationError, measuresMeanAndMaxInDevicePixelsAndCentimetresOnlyWhenWidthIsKnown)
{
    // Misses of 10, 0, 0, 5 (x) and 3 (y) device pixels on a 1000 × 500 window.
    const auto pairs = offsetPairs({{0.01, 0}, {0, 0}, {0, 0}, {0.005, 0}, {0, 0.006}});
    const CalibrationError error = CalibrationError::measure(identityMapping, pairs, QSizeF(1000, 500));
    EXPECT_NEAR(error.meanPixels, 18.0 / 5, 1e-9);
    EXPECT_NEAR(error.maxPixels, 10, 1e-9);
    EXPECT_FALSE(error.meanCm);

    const CalibrationError withWidth = CalibrationError::measure(identityMapping, pairs, QSizeF(1000, 500), 250.0);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(withWidth.meanCm);
    // A 250 cm width over 1000 pixels turns the mean of 3.6 pixels into 0.9 cm.
    EXPECT_NEAR(*withWidth.meanCm, 18.0 / 5 * 250 / 1000, 1e-9);
}

TEST(CalibrationError, measureFailsWithoutAnIndependentSetOrForAnUnmappablePair)
{
    // Every pair fits exactly, so only the count of four can cause the error.
    const auto four = offsetPairs({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    expectFormatError([&] { CalibrationError::measure(identityMapping, four, QSizeF(1920, 1080)); },
                      "Brak niezależnego pomiaru");
    const auto five = offsetPairs({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    for (QSizeF size : {QSizeF(0, 1080), QSizeF(1920, 0), QSizeF(-1, 1080), QSizeF(NAN, 1080)})
        expectFormatError([&] { CalibrationError::measure(identityMapping, five, size); }, "Brak niezależnego pomiaru");

    auto unmappable = five;
    unmappable[2].camera = {NAN, 0.5};
    expectFormatError([&] { CalibrationError::measure(identityMapping, unmappable, QSizeF(1920, 1080)); },
                      "Nieprawidłowe mapowanie");
    // Unbounded: a point off the window still measures.
    auto outside = five;
    outside[0] = {{1.2, 0.5}, {1.2, 0.5}};
    EXPECT_NO_THROW(CalibrationError::measure(identityMapping, outside, QSizeF(1920, 1080)));
}

TEST(CalibrationError, acceptanceLimitsScaleWithTheShorterSide)
{
    struct Case {
        double maxPixels, meanPixels;
        QSizeF window;
        bool accepted;
    };
    // At 1080 the boundary rows sit at 0.006 and 0.003 of the shorter side: 6.48 and 3.24. At 720
    // those fractions would give 4.32 and 2.16, yet 5 and 3 pass, so small windows keep a floor. A
    // NaN in either value must reject.
    const Case cases[] = {
        {6.4, 3.2, {1920, 1080}, true},
        {6.48, 3.24, {1920, 1080}, true},
        {6.49, 3.2, {1920, 1080}, false},
        {6.4, 3.25, {1920, 1080}, false},
        {6.4, 3.2, {1280, 720}, false},
        {5, 3, {1280, 720}, true},
        {5, 3.01, {1280, 720}, false},
        {12.96, 6.48, {3840, 2160}, true},
        {12.97, 6.48, {3840, 2160}, false},
        {5, 3, {720, 1280}, true}, // portrait: the shorter side still decides
        {NAN, 1, {1920, 1080}, false},
        {1, NAN, {1920, 1080}, false},
    };
    for (const Case &c : cases) {
        // The mean comes first here, while the table rows list the maximum first.
        const CalibrationError error{c.meanPixels, c.maxPixels, std::nullopt};
        EXPECT_EQ(error.acceptable(c.window), c.accepted)
            << c.maxPixels << "/" << c.meanPixels << " on " << c.window.width() << "x" << c.window.height();
    }
}
