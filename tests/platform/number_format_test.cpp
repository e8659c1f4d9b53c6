/*
 * Pins the texts and integers that the number helpers give, mostly as tables of a value and its
 * expected result. The inputs sit at the edges: halves, doubles just below a half, negative zero,
 * NaN, infinities and values beyond the integer range.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velkor;

// Rounding looks at the value the double really holds, not at the decimal in the source: 0.125 is
// a true half and gives 0.13, while 1.005 is stored slightly lower and gives 1.00.
TEST(NumberFormat, fixedRoundsHalvesAwayFromZeroOnTheExactDouble)
{
    struct Case {
        double value;
        int decimals;
        const char *expected;
    };
    // The row 0.49999999999999994 guards against rounding by adding 0.5, since that sum comes to
    // 1.0 in a double. The last row shows that a negative number of decimals counts as none.
    const Case cases[] = {
        {2.5, 0, "3"},
        {72.5, 0, "73"},
        {0.5, 0, "1"},
        {-2.5, 0, "-3"},
        {-72.5, 0, "-73"},
        {0.125, 2, "0.13"},  // exactly representable: a true half
        {-0.125, 2, "-0.13"},
        {50 * 2.55, 0, "127"}, // 127.4999…, not a half
        {1.005, 2, "1.00"},    // 1.00499999999999989…
        {0.045, 2, "0.04"},    // 0.04499999999999999833…
        {2.675, 2, "2.67"},
        {12.5, 2, "12.50"},
        {999.5, 0, "1000"},
        {9.995, 2, "9.99"},
        {99.996, 2, "100.00"},
        {0.49999999999999994, 0, "0"},
        {1234567.891, 1, "1234567.9"},
        {3, 0, "3"},
        {3, 2, "3.00"},
        {1e21, 0, "1000000000000000000000"},
        {5e-324, 3, "0.000"},
        {0.1, 20, "0.10000000000000000555"},
        {7.25, -1, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
        EXPECT_EQ(formatFixed(c.value, c.decimals), QString::fromLatin1(c.expected));
    }
}

// The minus goes when the rounded digits are all zero: -0.4 gives "0", but -0.005 lies just past
// the half and keeps its sign as "-0.01".
TEST(NumberFormat, fixedDropsTheSignOfZero)
{
    EXPECT_EQ(formatFixed(-0.0, 0), "0");
    EXPECT_EQ(formatFixed(-0.0, 2), "0.00");
    EXPECT_EQ(formatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(formatFixed(-0.4, 0), "0");
    EXPECT_EQ(formatFixed(-0.005, 2), "-0.01"); // -0.005000000000000000104…
}

TEST(NumberFormat, fixedNamesNonFiniteValues)
{
    EXPECT_EQ(formatFixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
}

TEST(NumberFormat, roundingAndPercentages)
{
    EXPECT_EQ(roundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(roundHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(roundHalfAwayFromZero(2.4999999999999996), 2);
    EXPECT_EQ(roundToInteger(-0.5), -1);
    // NaN becomes 0, and a value too large for 64 bits stops at the limit instead of overflowing.
    EXPECT_EQ(roundToInteger(std::nan("")), 0);
    EXPECT_EQ(roundToInteger(1e300), std::numeric_limits<std::int64_t>::max());

    // The product is 72.5, a half, and goes up to 73.
    EXPECT_EQ(percentFromFraction(0.725), 73);
    EXPECT_EQ(percentFromFraction(0.7), 70);
    EXPECT_EQ(percentFromFraction(0.125), 13);
    // Fractions above one are not cut off at 100.
    EXPECT_EQ(percentFromFraction(1.5), 150);
    EXPECT_EQ(percentOf(29, 200), 15); // 14.5 exactly, where 29 / 200 × 100 would land below
    EXPECT_EQ(percentOf(1, 3), 33);
    EXPECT_EQ(percentOf(2, 3), 67);
    // A whole of zero gives 0 instead of a division by zero.
    EXPECT_EQ(percentOf(5, 0), 0);
}

TEST(NumberFormat, shortestRealReadsBackAndKeepsThePoint)
{
    struct Case {
        double value;
        const char *expected;
    };
    // A whole number written without an exponent gets ".0". Exponents appear for very small and
    // very large values: 0.000001 is still plain, 1.5e-7 is not.
    const Case cases[] = {
        {3.0, "3.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789012.0, "123456789012.0"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {1e21, "1e+21"},
        {-1.25e22, "-1.25e+22"},
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {1.2, "1.2"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const QString text = formatShortestReal(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
        // Negative zero passes too, although its sign is dropped, because -0.0 and 0.0 compare
        // equal.
        if (std::isfinite(c.value))
            EXPECT_EQ(text.toDouble(), c.value);
    }
}

// Converting a double outside the int range is undefined in C++, so the limits have to be applied
// before the cast.
TEST(NumberFormat, truncationToIntSaturatesAndTakesNanAsZero)
{
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {std::nan(""), 0},
        {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min()},
        {2147483647.5, std::numeric_limits<int>::max()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(velkor::truncateToInt(c.value), c.expected) << c.value;
    // Plain narrowing to 32 bits would keep only the low bits of 2^40 and give 0.
    EXPECT_EQ(velkor::saturateToInt(std::int64_t{1} << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(velkor::saturateToInt(-(std::int64_t{1} << 40)), std::numeric_limits<int>::min());
    EXPECT_EQ(velkor::saturateToInt(-7), -7);
}
