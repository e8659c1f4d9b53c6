#pragma once

// Number texts that never depend on the system locale: a point as decimal separator, no grouping, and rounding
// decided on the exact binary value of the double (so 2.5 gives "3" but 50 × 2.55, which is 127.4999…, gives
// "127").

#include <QString>

#include <cstdint>
#include <string>

namespace velkor {

// `value` with exactly `decimals` digits after the point (none and no point for 0), halves rounded away from
// zero. A result that rounds to zero carries no minus sign ("0", "0.00"). NaN gives "NaN", infinities
// "Infinity" and "-Infinity". Negative `decimals` count as 0.
QString formatFixed(double value, int decimals);
std::string formatFixedUtf8(double value, int decimals);

// Nearest whole number, halves away from zero (std::round semantics): 2.5 → 3, -2.5 → -3.
double roundHalfAwayFromZero(double value);
// The same as an integer, saturating at the int64 limits; NaN gives 0.
std::int64_t roundToInteger(double value);

// The one way a real from a file becomes a whole number: cut toward zero, saturating at the int limits, NaN as 0.
// Values from shared files may be anything JSON can hold (1e300, or infinity), and a plain cast of those is undefined.
int truncateToInt(double value);
// A 64-bit whole number saturated to the int limits.
int saturateToInt(std::int64_t value);

// Whole percent of a fraction (0.725 → 73), halves away from zero.
std::int64_t percentFromFraction(double fraction);
// Whole percent of part / whole, computed as part × 100 / whole so that exact halves stay exact
// (29 of 200 → 15); 0 when `whole` is not positive.
std::int64_t percentOf(double part, double whole);

// The shortest text that reads back as the same double, always with a decimal point for whole values
// ("3.0", "0.1", "-2.5", "123456789012.0"); values from 1e21 up or below 1e-6 (but not zero) use an exponent
// ("1e+21", "1.5e-7"). Negative zero prints "0.0". NaN and infinities as in formatFixed.
QString formatShortestReal(double value);
std::string formatShortestRealUtf8(double value);

} // namespace velkor
