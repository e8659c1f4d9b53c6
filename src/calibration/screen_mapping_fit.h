#pragma once

// Fitting a ScreenMapping to measured marker pairs. Every routine is a pure computation; failures throw
// FormatError carrying the Polish text the calibration shows as it is.

#include "calibration/screen_mapping.h"

#include <span>
#include <vector>

namespace velkor {

// Robust fit with the given radial coefficient: seeded random samples of four pairs, the sample that explains
// the most pairs wins, then a least-squares refit over the pairs it explains. The same pairs always give
// bit-identical coefficients.
ScreenMapping fitMapping(std::span<const CalibrationPair> pairs, double aspect, double radial = 0);

// fitMapping over a coarse then a fine search of the radial coefficient, keeping the lowest robust cost.
ScreenMapping fitRadialMapping(std::span<const CalibrationPair> pairs, double aspect);

// Indices of the pairs whose unbounded scene point lies strictly closer than 0.009 to their scene point.
std::vector<int> inlierPairs(const ScreenMapping &mapping, std::span<const CalibrationPair> pairs);

} // namespace velkor
