/*
 * Turns doubles into text and whole numbers with rounding and limits decided explicitly. Fixed
 * formatting first writes the exact decimal expansion of the double and then rounds that text
 * digit by digit, while the shortest form relies on std::to_chars and only tidies its output. The
 * integer conversions test for NaN and range before casting, because an out-of-range cast is
 * undefined.
 */
#include "platform/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace velkor {

namespace {

std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// How many digits after the point the exact decimal expansion of a finite double has: a double is M × 2^k, and
// for k < 0 its expansion ends after exactly -k digits once M's trailing zero bits are taken out.
int exactFractionDigits(double magnitude)
{
    if (magnitude == 0)
        return 0;
    int exponent = 0;
    // For 2.5, frexp gives 0.625 and exponent 2; the 53-bit integer is 5 × 2^50 with 50 trailing
    // zeros, so shift is 2 - 53 + 50 = -1 and one digit is needed.
    const double mantissa = std::frexp(magnitude, &exponent);
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int shift = exponent - 53 + std::countr_zero(bits);
    return shift < 0 ? -shift : 0;
}

// Exact fixed-point text of a non-negative finite double with at least `minimumDigits` after the point.
std::string exactFixed(double magnitude, int minimumDigits)
{
    // Asking for at least the exact digit count keeps to_chars from rounding, which
    // formatFixedUtf8 depends on.
    const int precision = std::max(minimumDigits, exactFractionDigits(magnitude));
    // The largest double has 309 integer digits, so 320 extra characters leave room for them and
    // the point.
    std::string text(static_cast<std::size_t>(precision) + 320, '\0');
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, precision);
    text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
    return text;
}

} // namespace

std::string formatFixedUtf8(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    decimals = std::max(decimals, 0);
    const std::string exact = exactFixed(std::fabs(value), decimals);

    const std::size_t point = exact.find('.');
    std::string integerDigits = exact.substr(0, point);
    std::string fractionDigits = point == std::string::npos ? std::string() : exact.substr(point + 1);

    // The expansion is exact, so the first dropped digit alone decides: 5 or more is at least half a unit.
    const bool roundUp = fractionDigits.size() > static_cast<std::size_t>(decimals)
                         && fractionDigits[static_cast<std::size_t>(decimals)] >= '5';
    fractionDigits.resize(static_cast<std::size_t>(decimals), '0');
    if (roundUp) {
        // Integer and fraction digits are joined so a carry can cross the point. 99.96875 with one
        // decimal gives "999" and a dropped 6: the nines turn to zeros, a leading 1 makes "1000",
        // and cutting one digit off the end yields "100.0".
        std::string digits = integerDigits + fractionDigits;
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++digits[static_cast<std::size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
        const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
        integerDigits = digits.substr(0, integerLength);
        fractionDigits = digits.substr(integerLength);
    }

    // Tested on the rounded digits, not on the value, so -0.25 with no decimals prints "0".
    const bool isZero = std::all_of(integerDigits.begin(), integerDigits.end(), [](char c) { return c == '0'; })
                        && std::all_of(fractionDigits.begin(), fractionDigits.end(), [](char c) { return c == '0'; });
    std::string result;
    if (value < 0 && !isZero)
        result.push_back('-');
    result += integerDigits;
    if (decimals > 0) {
        result.push_back('.');
        result += fractionDigits;
    }
    return result;
}

QString formatFixed(double value, int decimals)
{
    return QString::fromLatin1(formatFixedUtf8(value, decimals));
}

double roundHalfAwayFromZero(double value)
{
    return std::round(value);
}

std::int64_t roundToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // The literal is exactly 2^63, one more than the int64 maximum, which a double cannot hold;
    // hence >= rather than >.
    if (rounded >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

std::int64_t percentFromFraction(double fraction)
{
    return roundToInteger(fraction * 100.0);
}

std::int64_t percentOf(double part, double whole)
{
    // Written as a negation so that a NaN whole also gives 0.
    if (!(whole > 0))
        return 0;
    return roundToInteger(part * 100.0 / whole);
}

std::string formatShortestRealUtf8(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Compares equal for negative zero too, which drops its sign.
    if (value == 0)
        return "0.0";

    char buffer[64];
    const double magnitude = std::fabs(value);
    // Within this range the fixed form stays short enough for the buffer: at most 21 integer
    // digits, or a few leading zeros before the significant ones.
    const bool plain = magnitude >= 1e-6 && magnitude < 1e21;
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (plain) {
        if (text.find('.') == std::string::npos)
            text += ".0";
        return text;
    }
    // to_chars pads the exponent to two digits ("1e-07"); the shorter "1e-7" reads back the same.
    const std::size_t e = text.find('e');
    if (e != std::string::npos && e + 2 < text.size()) {
        // Skips the "e" and the exponent's sign; the loop bound keeps the last digit, so "1e-07"
        // becomes "1e-7" and "1e+21" is unchanged.
        std::size_t firstDigit = e + 2;
        while (firstDigit + 1 < text.size() && text[firstDigit] == '0')
            text.erase(firstDigit, 1);
    }
    return text;
}

QString formatShortestReal(double value)
{
    return QString::fromLatin1(formatShortestRealUtf8(value));
}

int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Both int limits are exact as doubles, so these comparisons need no allowance for rounding,
    // unlike the int64 ones in roundToInteger.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    const double truncated = std::trunc(value);
    if (truncated <= lowest)
        return std::numeric_limits<int>::min();
    if (truncated >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}

int saturateToInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace velkor
