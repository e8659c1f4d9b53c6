/*
 * These tests fit a mapping from camera points to scene points and check its accuracy, its
 * tolerance of bad pairs and its error texts. fitMapping() works with a given lens coefficient,
 * zero unless passed, while fitRadialMapping() also searches for the coefficient and needs nine
 * pairs. Most pairs come from gridPairs(), which builds a marker grid seen through a known lens,
 * so the right answer is known beforehand.
 */
#include "calibration/screen_mapping_fit.h"

#include "calibration_test_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace velkor;
using namespace velkor::test;

namespace {

constexpr double aspect169 = 16.0 / 9.0;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Largest distance between where the mapping puts each camera point and its scene point.
double worstMiss(const ScreenMapping &mapping, const std::vector<CalibrationPair> &pairs)
{
    double worst = 0;
    for (const CalibrationPair &pair : pairs) {
        // The false turns the range check off, so a point that lands slightly outside the scene
        // still counts by its distance.
        const auto mapped = mapping.map(pair.camera, false);
        // A point that cannot be mapped counts as infinitely far off, which fails any limit a test
        // sets.
        if (!mapped)
            return INFINITY;
        worst = std::max(worst, distance(*mapped, pair.scene));
    }
    return worst;
}

std::vector<CalibrationPair> exactGrid()
{
    return gridPairs(0, aspect169);
}

} // namespace

TEST(FitMapping, fourPairsInGeneralPositionFitExactly)
{
    const std::vector<CalibrationPair> pairs{
        {{0.21, 0.18}, {0, 0}}, {{0.83, 0.25}, {1, 0}}, {{0.78, 0.81}, {1, 1}}, {{0.17, 0.74}, {0, 1}}};
    const ScreenMapping mapping = fitMapping(pairs, aspect169);
    EXPECT_LT(worstMiss(mapping, pairs), 1e-12);
    // Four pairs give eight equations, just enough for the eight coefficients left once the last
    // is fixed at 1.
    EXPECT_EQ(mapping.h()[8], 1.0);
    EXPECT_EQ(mapping.radial(), 0.0);
    EXPECT_EQ(mapping.aspect(), aspect169);
}

TEST(FitMapping, tooFewOrDegeneratePairsFailWithTheirTexts)
{
    // Three pairs give six equations for eight unknowns. They fail with another text than pairs
    // that are numerous enough but contradict each other.
    const std::vector<CalibrationPair> three{{{0.2, 0.2}, {0, 0}}, {{0.8, 0.2}, {1, 0}}, {{0.8, 0.8}, {1, 1}}};
    expectFormatError([&] { fitMapping(three, aspect169); }, "Za mało zmierzonych punktów");
    expectFormatError([&] { fitMapping({}, aspect169); }, "Za mało zmierzonych punktów");

    const std::vector<CalibrationPair> coincident{
        {{0.5, 0.5}, {0, 0}}, {{0.5, 0.5}, {1, 0}}, {{0.5, 0.5}, {1, 1}}, {{0.5, 0.5}, {0, 1}}};
    expectFormatError([&] { fitMapping(coincident, aspect169); },
                      "Odczyty są niespójne. Ustaw kamerę stabilnie i powtórz.");

    // Every sample of five collinear camera points is singular, so no trial survives.
    std::vector<CalibrationPair> collinear;
    for (int i = 0; i < 5; ++i)
        collinear.push_back({{0.1 + 0.2 * i, 0.5}, {0.2 * i, 0.2 * i}});
    expectFormatError([&] { fitMapping(collinear, aspect169); },
                      "Odczyty są niespójne. Ustaw kamerę stabilnie i powtórz.");
}

TEST(FitMapping, ninePairsToleratesTwoWildPairsButNotThree)
{
    std::vector<CalibrationPair> pairs = exactGrid();
    pairs[1].scene = {0.9, 0.9};
    // This moves the point by about 0.36, far beyond the inlier distance of 0.009.
    pairs[6].scene += QPointF(0.3, -0.2);
    const ScreenMapping mapping = fitMapping(pairs, aspect169);
    for (int i : {0, 2, 3, 4, 5, 7, 8})
        EXPECT_LT(distance(*mapping.map(pairs[i].camera, false), pairs[i].scene), 1e-9) << i;
    EXPECT_EQ(inlierPairs(mapping, pairs), (std::vector<int>{0, 2, 3, 4, 5, 7, 8}));

    // With a third wild pair six of nine still agree, which is too few; the seven above were
    // enough.
    pairs[4].scene = {0.05, 0.95};
    expectFormatError([&] { fitMapping(pairs, aspect169); },
                      "Odczyty są niespójne. Ustaw kamerę stabilnie i powtórz.");
}

TEST(FitMapping, repeatedFitsAreBitIdentical)
{
    const std::vector<CalibrationPair> pairs = gridPairs(0.05, aspect169, 1.5);
    const ScreenMapping first = fitMapping(pairs, aspect169, 0.05);
    const ScreenMapping second = fitMapping(pairs, aspect169, 0.05);
    ASSERT_EQ(first.h().size(), 9u);
    // Comparing bytes is stricter than comparing values, since it also tells 0.0 from -0.0. A fit
    // that sampled pairs differently from run to run would fail here.
    EXPECT_EQ(0, std::memcmp(first.h().data(), second.h().data(), 9 * sizeof(double)));

    const ScreenMapping radialFirst = fitRadialMapping(pairs, aspect169);
    const ScreenMapping radialSecond = fitRadialMapping(pairs, aspect169);
    EXPECT_EQ(0, std::memcmp(radialFirst.h().data(), radialSecond.h().data(), 9 * sizeof(double)));
    EXPECT_EQ(radialFirst.radial(), radialSecond.radial());
}

TEST(FitMapping, aPairExactlyAtTheInlierDistanceIsNotAnInlier)
{
    // With no lens correction and the identity matrix a point maps exactly to itself, so the
    // distance is the plain difference in x and no rounding blurs the limit.
    const ScreenMapping identity({1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1);
    const std::vector<CalibrationPair> pairs{
        {{0, 0}, {0.009, 0}},       // exactly 0.009 away
        {{0, 0}, {0.0089999, 0}},   // just inside
        {{0.5, 0.5}, {0.5, 0.5}},   // exact
        {{NAN, 0.5}, {0.5, 0.5}},   // cannot be mapped
    };
    EXPECT_EQ(inlierPairs(identity, pairs), (std::vector<int>{1, 2}));
}

TEST(FitRadialMapping, needsNinePairs)
{
    std::vector<CalibrationPair> pairs = exactGrid();
    pairs.pop_back();
    expectFormatError([&] { fitRadialMapping(pairs, aspect169); }, "Korekcja wymaga dziewięciu punktów");
}

TEST(FitRadialMapping, recoversAKnownLensAndPerspectiveFromNoisyMarkers)
{
    const std::vector<CalibrationPair> pairs = gridPairs(0.08, aspect169, 0.5);
    const ScreenMapping mapping = fitRadialMapping(pairs, aspect169);
    EXPECT_LT(worstMiss(mapping, pairs), 0.002);
    EXPECT_NEAR(mapping.radial(), 0.08, 0.02);

    // Points between the markers land as well.
    std::vector<CalibrationPair> between;
    // These four points were not used in the fit. Each is carried from the scene back to the
    // camera through the true lens, so a mapping that merely passed near the markers would show
    // its error here.
    for (double y : {0.3, 0.7})
        for (double x : {0.3, 0.7})
            between.push_back({uncorrected(cameraCorrectedOf({x, y}), 0.08, aspect169), {x, y}});
    EXPECT_LT(worstMiss(mapping, between), 0.002);
}

TEST(FitRadialMapping, noiselessMarkersFindTheCoefficientOnTheFineGrid)
{
    const ScreenMapping mapping = fitRadialMapping(gridPairs(0.0415, aspect169), aspect169);
    // So tight a tolerance requires the search to reach 0.0415 itself, not a neighbouring step.
    EXPECT_NEAR(mapping.radial(), 0.0415, 1e-9);
    EXPECT_LT(worstMiss(mapping, gridPairs(0.0415, aspect169)), 1e-9);
}

TEST(FitRadialMapping, neverTriesCoefficientsThatFoldTheImageCorners)
{
    // The true lens needs −0.1, but with 16:9 anything below about −0.0641 is never tried.
    const ScreenMapping mapping = fitRadialMapping(gridPairs(-0.1, aspect169), aspect169);
    // At a 16:9 corner the squared radius is 1 + (16/9)² ≈ 4.16. The correction r(1 + k·r²) has
    // the slope 1 + 3k·r², about -0.25 for k = -0.1, so points near the corner would fold back
    // inwards. At -0.0641 the slope is still about 0.2.
    EXPECT_GE(mapping.radial(), -0.0641);
}

TEST(FitRadialMapping, failsWhenNoCoefficientFits)
{
    std::vector<CalibrationPair> pairs;
    // All nine camera points sit at the centre, which lens correction leaves in place, so they
    // coincide for every coefficient and no fit can succeed.
    for (int i = 0; i < 9; ++i)
        pairs.push_back({{0.5, 0.5}, {0.1 * i, 0.05 * i}});
    expectFormatError([&] { fitRadialMapping(pairs, aspect169); }, "Nie udało się dopasować korekcji");
}
