/*
 * Finds the homography that carries camera points to scene points when some of the pairs may be
 * misread. fitMapping corrects the camera points once, solves small random samples, scores each
 * solution by the pairs it explains and solves again over the best set. fitRadialMapping repeats
 * that whole fit for a range of radial coefficients and compares the results over all pairs.
 * Inside these searches a FormatError rules out just one sample or one coefficient; from the final
 * refit it reaches the caller of fitMapping.
 */
#include "calibration/screen_mapping_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

namespace velkor {

namespace {

// In normalised scene units, equal on both axes: on a 1920 × 1080 window about 17 pixels across
// but 10 down.
constexpr double inlierDistance = 0.009;
constexpr int trialCount = 180;
constexpr std::uint32_t sampleSeed = 149;

const QString tooFewPointsText = QStringLiteral("Za mało zmierzonych punktów");
const QString inconsistentText = QStringLiteral("Odczyty są niespójne. Ustaw kamerę stabilnie i powtórz.");
const QString degenerateText = QStringLiteral("Punkty nie wyznaczają powierzchni ekranu");
const QString radialNeedsNineText = QStringLiteral("Korekcja wymaga dziewięciu punktów");
const QString radialFailedText = QStringLiteral("Nie udało się dopasować korekcji");

using Coefficients = std::array<double, 9>;
using Normal = std::array<std::array<double, 9>, 8>;

// A pair with its camera point already corrected for the radial coefficient being fitted: the correction does
// not change between trials, so it is done once per fit.
struct PreparedPair {
    QPointF corrected;
    QPointF scene;
    bool mappable; // camera point finite
};

// Gauss–Jordan with partial pivoting on the 8 × 9 normal equations; h8 is fixed at 1.
Coefficients solve(Normal &m)
{
    for (int i = 0; i < 8; ++i) {
        int pivotRow = i;
        for (int r = i + 1; r < 8; ++r) {
            if (std::abs(m[r][i]) > std::abs(m[pivotRow][i]))
                pivotRow = r;
        }
        std::swap(m[i], m[pivotRow]);
        const double pivot = m[i][i];
        // Two identical pairs in a sample of four leave six independent equations for eight
        // unknowns, so a pivot collapses to about zero here. NaN input is caught by the finite
        // test.
        if (!std::isfinite(pivot) || std::abs(pivot) < 1e-10)
            throw FormatError(degenerateText);
        for (int k = i; k < 9; ++k)
            m[i][k] /= pivot;
        for (int j = 0; j < 8; ++j) {
            if (j == i)
                continue;
            // Copied first, because the step at k = i overwrites m[j][i]. Rows above the pivot are
            // cleared too, so column 8 ends up holding the solution without back substitution.
            const double f = m[j][i];
            for (int k = i; k < 9; ++k)
                m[j][k] -= m[i][k] * f;
        }
    }
    Coefficients h;
    for (int i = 0; i < 8; ++i)
        h[i] = m[i][8];
    h[8] = 1;
    return h;
}

// Adds one equation to the normal equations: the row's first eight entries are the factors of
// h0..h7, the ninth its right-hand side.
void accumulate(Normal &m, const std::array<double, 9> &row)
{
    for (int j = 0; j < 8; ++j) {
        for (int k = 0; k < 9; ++k)
            m[j][k] += row[j] * row[k];
    }
}

// Least squares through the given pairs.
template <typename PairAt>
Coefficients fit(int count, PairAt pairAt)
{
    Normal m{};
    for (int i = 0; i < count; ++i) {
        const PreparedPair &pair = pairAt(i);
        const double cx = pair.corrected.x();
        const double cy = pair.corrected.y();
        const double sx = pair.scene.x();
        const double sy = pair.scene.y();
        // sx = (h0·cx + h1·cy + h2) / (h6·cx + h7·cy + 1), multiplied out to be linear in h.
        // Camera (0.5, 0.5) shown at (0.2, 0.8) gives 0.5, 0.5, 1, 0, 0, 0, −0.1, −0.1 = 0.2 here.
        accumulate(m, {cx, cy, 1, 0, 0, 0, -sx * cx, -sx * cy, sx});
        accumulate(m, {0, 0, 0, cx, cy, 1, -sy * cx, -sy * cy, sy});
    }
    return solve(m);
}

// Strict: a pair exactly at the distance is not explained by the trial.
bool isInlier(const std::optional<double> &residual)
{
    return residual && *residual < inlierDistance;
}

double sceneDistance(QPointF mapped, QPointF scene)
{
    return std::hypot(mapped.x() - scene.x(), mapped.y() - scene.y());
}

// Distance in normalised scene units, or none when the pair cannot be mapped.
std::optional<double> residual(const Coefficients &h, const PreparedPair &pair)
{
    // ScreenMapping::map refuses a non-finite camera point; this path bypasses it, so the flag
    // gives the same answer.
    if (!pair.mappable)
        return std::nullopt;
    const std::optional<QPointF> mapped = applyHomography(h.data(), pair.corrected);
    if (!mapped)
        return std::nullopt;
    return sceneDistance(*mapped, pair.scene);
}

std::vector<PreparedPair> prepare(std::span<const CalibrationPair> pairs, double radial, double aspect)
{
    std::vector<PreparedPair> prepared;
    prepared.reserve(pairs.size());
    for (const CalibrationPair &pair : pairs) {
        const bool finite = std::isfinite(pair.camera.x()) && std::isfinite(pair.camera.y());
        // Pairs with a non-finite camera point are kept, so that indices still match the caller's
        // pairs and they count towards the share that must agree.
        prepared.push_back({radiallyCorrected(pair.camera, radial, aspect), pair.scene, finite});
    }
    return prepared;
}

// Uniform index in 0..n−1 by rejection, so the samples do not depend on a library's distribution code.
int drawIndex(std::mt19937 &generator, int n)
{
    // n must be at least 1. Values from the largest multiple of n upwards are redrawn, or low
    // indices would come up more often: for n = 9 the limit is 4294967292 and the top four values
    // are rejected.
    const std::uint32_t range = static_cast<std::uint32_t>(n);
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t limit = largest - largest % range;
    std::uint32_t value;
    do {
        value = static_cast<std::uint32_t>(generator());
    } while (value >= limit);
    return static_cast<int>(value % range);
}

} // namespace

std::vector<int> inlierPairs(const ScreenMapping &mapping, std::span<const CalibrationPair> pairs)
{
    std::vector<int> inliers;
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
        // Unbounded, since a marker at the window's edge may map just past it: 1.004 for a marker
        // at 1 is still close enough.
        const std::optional<QPointF> mapped = mapping.map(pairs[i].camera, false);
        if (isInlier(mapped ? std::optional<double>(sceneDistance(*mapped, pairs[i].scene)) : std::nullopt))
            inliers.push_back(i);
    }
    return inliers;
}

ScreenMapping fitMapping(std::span<const CalibrationPair> pairs, double aspect, double radial)
{
    const int n = static_cast<int>(pairs.size());
    if (n < 4)
        throw FormatError(tooFewPointsText);

    const std::vector<PreparedPair> prepared = prepare(pairs, radial, aspect);
    std::mt19937 generator(sampleSeed);

    std::vector<int> bestInliers;
    double bestScore = std::numeric_limits<double>::infinity();
    std::vector<int> inliers;
    inliers.reserve(pairs.size());

    // With four pairs every sample is the same set, so one trial is enough.
    const int trials = n == 4 ? 1 : trialCount;
    for (int trial = 0; trial < trials; ++trial) {
        std::array<int, 4> sample{};
        int drawn = 0;
        while (drawn < 4) {
            const int index = drawIndex(generator, n);
            // Searches the filled slots only; the zeros in the unused ones would otherwise pass
            // for index 0. Repeats are redrawn, which ends because n is at least 4.
            if (std::find(sample.begin(), sample.begin() + drawn, index) == sample.begin() + drawn)
                sample[drawn++] = index;
        }

        Coefficients h;
        try {
            h = fit(4, [&](int i) -> const PreparedPair & { return prepared[sample[i]]; });
        } catch (const FormatError &) {
            continue; // a degenerate sample says nothing about the others
        }

        inliers.clear();
        double score = 0;
        for (int i = 0; i < n; ++i) {
            const std::optional<double> d = residual(h, prepared[i]);
            if (isInlier(d)) {
                inliers.push_back(i);
                score += *d * *d;
            }
        }
        // The count decides first and the squared error only breaks ties: eight pairs at 0.0003
        // beat seven at 0.0001.
        if (inliers.size() > bestInliers.size() || (inliers.size() == bestInliers.size() && score < bestScore)) {
            bestInliers = inliers;
            bestScore = score;
        }
    }

    // Three quarters of the pairs rounded up, but at least four: 4 of 5, 7 of 9.
    const std::size_t required = std::max<std::size_t>(4, static_cast<std::size_t>((3 * n + 3) / 4));
    if (bestInliers.size() < required)
        throw FormatError(inconsistentText);

    const Coefficients h = fit(static_cast<int>(bestInliers.size()),
                               [&](int i) -> const PreparedPair & { return prepared[bestInliers[i]]; });
    return ScreenMapping(std::vector<double>(h.begin(), h.end()), radial, aspect);
}

ScreenMapping fitRadialMapping(std::span<const CalibrationPair> pairs, double aspect)
{
    if (pairs.size() < 9)
        throw FormatError(radialNeedsNineText);

    std::optional<ScreenMapping> best;
    double bestCost = std::numeric_limits<double>::infinity();

    auto consider = [&](double k) {
        if (std::abs(k) > 0.2)
            return;
        // Below this the corrected radius would stop growing towards the image corners.
        if (1 + 3 * k * (aspect * aspect + 1) < 0.2)
            return;
        std::optional<ScreenMapping> candidate;
        try {
            // Each call seeds its own generator, so every coefficient is tried on the same samples
            // and costs differ by the coefficient, not by the draw.
            candidate = fitMapping(pairs, aspect, k);
        } catch (const FormatError &) {
            return;
        }
        // Summed over all pairs, including those the fit rejected, so a coefficient gains nothing
        // by explaining fewer of them.
        double cost = 0;
        for (const CalibrationPair &pair : pairs) {
            const std::optional<QPointF> mapped = candidate->map(pair.camera, false);
            if (!mapped) {
                // As much as 400 pairs at the cap below.
                cost += 1;
                continue;
            }
            const double dx = mapped->x() - pair.scene.x();
            const double dy = mapped->y() - pair.scene.y();
            // Capped at a distance of 0.05, so one misread marker cannot steer the choice: 0.3 off
            // costs 0.0025, not 0.09.
            cost += std::min(dx * dx + dy * dy, 0.0025);
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(candidate);
        }
    };

    for (int i = -40; i <= 40; ++i)
        consider(i * 0.005);
    if (best) {
        // Read before the loop because consider() may replace best, which would move the centre of
        // the search. The fine steps reach one coarse step, 0.005, to either side; those beyond
        // ±0.2 are skipped.
        const double coarse = best->radial();
        for (int i = -10; i <= 10; ++i)
            consider(coarse + i * 0.0005);
    }
    if (!best)
        throw FormatError(radialFailedText);
    return *best;
}

} // namespace velkor
