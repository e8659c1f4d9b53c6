#include "platform/cubic_curve.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;

// Reference values from an independent high-precision solution of the two curves; a curve read as x over y, or
// with its control points swapped, misses every row.
TEST(CubicCurve, standardCurvesMatchReferenceValues)
{
    struct Row {
        double t;
        double easeIn;
        double outBack;
    };
    const Row rows[] = {
        {0.1, 0.0116255258, 0.4482614861},
        {0.25, 0.0386833385, 0.8466805122},
        {0.5, 0.1452683615, 1.0675526851},
        {0.75, 0.4466860314, 1.0758749060},
        {0.9, 0.7583159491, 1.0369283110},
    };
    for (const Row &row : rows) {
        EXPECT_NEAR(easeInCubic.transform(row.t), row.easeIn, 1e-8) << row.t;
        EXPECT_NEAR(easeOutBack.transform(row.t), row.outBack, 1e-8) << row.t;
    }
    EXPECT_NEAR(easeOutBack.transform(0.6335), 1.0868570539, 1e-8) << "the overshoot's peak";
}

TEST(CubicCurve, endsAreExactAndInputsOutsideAreClamped)
{
    for (const CubicCurve &curve : {easeInCubic, easeOutBack}) {
        EXPECT_EQ(curve.transform(0), 0);
        EXPECT_EQ(curve.transform(1), 1);
        EXPECT_EQ(curve.transform(-0.5), 0);
        EXPECT_EQ(curve.transform(7), 1);
        EXPECT_EQ(curve.transform(std::numeric_limits<double>::quiet_NaN()), 0);
    }
}
