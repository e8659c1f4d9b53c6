/*
 * These tests cover the mapping itself: lens correction about the image centre, then a 3 × 3
 * projective matrix, and its JSON form. map() answers with nothing when a point cannot be mapped
 * or, unless told otherwise, falls outside 0 to 1. fromJson() fails in two ways that callers can
 * tell apart: a FormatError for values out of range, and std::invalid_argument for missing keys or
 * wrong types.
 */
#include "calibration/screen_mapping.h"

#include "calibration_test_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace velkor;
using velkor::test::expectFormatError;

namespace {

// The matrix is stored row by row; the last three entries form the divisor.
const std::vector<double> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(ScreenMapping, radialCorrectionMatchesWorkedValuesAndKeepsTheCentre)
{
    const ScreenMapping mapping(identity, 0.1, 16.0 / 9.0);
    // The offset from the centre is scaled by 1 + k·r², with r measured in half heights. At the
    // corner r² = (16/9)² + 1 ≈ 4.1605, so 0.5 grows by 1.41605 to 0.70802. At (0.75, 0.5) r² ≈
    // 0.790, so 0.25 becomes 0.26975.
    const QPointF corner = mapping.corrected({1, 1});
    EXPECT_NEAR(corner.x(), 1.20802, 1e-5);
    EXPECT_NEAR(corner.y(), 1.20802, 1e-5);
    const QPointF side = mapping.corrected({0.75, 0.5});
    EXPECT_NEAR(side.x(), 0.76975, 1e-5);
    // Exact, because the point has no vertical offset to scale.
    EXPECT_EQ(side.y(), 0.5);

    for (double k : {-0.3, -0.1, 0.0, 0.2, 0.3})
        EXPECT_EQ(ScreenMapping(identity, k, 16.0 / 9.0).corrected({0.5, 0.5}), QPointF(0.5, 0.5)) << k;
    // No correction leaves a point exactly as it was.
    EXPECT_EQ(ScreenMapping(identity, 0, 4.0 / 3.0).corrected({0.1234567, 0.9876543}), QPointF(0.1234567, 0.9876543));
}

TEST(ScreenMapping, identityMapsInsidePointsToThemselvesAndBoundsIncludeTheEdges)
{
    const ScreenMapping mapping(identity, 0, 16.0 / 9.0);
    for (QPointF p : {QPointF(0, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0.3, 0.7), QPointF(1, 0.25)}) {
        const auto mapped = mapping.map(p);
        ASSERT_TRUE(mapped) << p.x() << "," << p.y();
        EXPECT_EQ(*mapped, p);
    }

    const QPointF justOutside(1.0000001, 0.5);
    EXPECT_FALSE(mapping.map(justOutside));
    EXPECT_FALSE(mapping.map({0.5, -0.0000001}));
    // Passing false skips the range check, so the point comes back as it is instead of being
    // refused.
    ASSERT_TRUE(mapping.map(justOutside, false));
    EXPECT_EQ(*mapping.map(justOutside, false), justOutside);
}

TEST(ScreenMapping, mapGivesNoneForNonFinitePointsWrongCoefficientCountsAndAVanishingDivisor)
{
    const ScreenMapping mapping(identity, 0, 1.5);
    for (QPointF p :
         {QPointF(notANumber, 0.5), QPointF(0.5, notANumber), QPointF(infinity, 0.5), QPointF(0.5, -infinity)})
        EXPECT_FALSE(mapping.map(p, false));

    for (std::size_t count : {0u, 8u, 10u}) {
        std::vector<double> h(count, 0.0);
        // Puts ones at 0, 4 and 8 as far as the list reaches. With ten entries the first nine form
        // the identity, so the wrong count alone must cause the refusal.
        for (std::size_t i = 0; i < count; i += 4)
            h[i] = 1;
        EXPECT_FALSE(ScreenMapping(h, 0, 1.5).map({0.5, 0.5}, false)) << count;
    }

    // w = x − 0.5: zero at the centre, below 1e-9 just beside it, fine further away.
    const ScreenMapping projective({1, 0, 0, 0, 1, 0, 1, 0, -0.5}, 0, 1.5);
    EXPECT_FALSE(projective.map({0.5, 0.5}, false));
    EXPECT_FALSE(projective.map({0.5 + 5e-10, 0.5}, false));
    // Here w = 0.25, so the point lands at (3, 2), far outside the scene; it is accepted because
    // the range check is off.
    EXPECT_TRUE(projective.map({0.75, 0.5}, false));
    // A non-finite coefficient makes the result non-finite.
    EXPECT_FALSE(ScreenMapping({1, 0, infinity, 0, 1, 0, 0, 0, 1}, 0, 1.5).map({0.5, 0.5}, false));
}

TEST(ScreenMapping, jsonRoundTripWritesRealsInKeyOrder)
{
    const ScreenMapping mapping({1, 0, 0.25, 0, 1, 0, 0, 0, 1}, 0.05, 1280.0 / 720.0);
    const Json json = mapping.toJson();
    // Whole values are written as 1.0 and 0.0, and the keys keep the order h, radial, aspect. The
    // aspect carries enough digits to read back as the same double, which the exact comparisons
    // below rely on.
    EXPECT_EQ(json.dump(), R"({"h":[1.0,0.0,0.25,0.0,1.0,0.0,0.0,0.0,1.0],"radial":0.05,"aspect":1.7777777777777777})");

    const ScreenMapping back = ScreenMapping::fromJson(json);
    EXPECT_EQ(back.h(), mapping.h());
    EXPECT_EQ(back.radial(), mapping.radial());
    EXPECT_EQ(back.aspect(), mapping.aspect());
}

TEST(ScreenMapping, fromJsonAcceptsLimitsAndIntegersAndKeepsCoefficientsAsRead)
{
    // Both ends of the radial range, -0.3 and 0.3, are allowed, and integers are accepted where
    // reals are expected.
    for (const char *text : {R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0.3,"aspect":2})",
                             R"({"h":[1,0,0,0,1,0,0,0,1],"radial":-0.3,"aspect":1})",
                             R"({"h":[2,0,0,0,2,0,0,0,2],"radial":0,"aspect":0.5})"}) {
        EXPECT_NO_THROW(ScreenMapping::fromJson(Json::parse(text))) << text;
    }
    const ScreenMapping scaled =
        ScreenMapping::fromJson(Json::parse(R"({"h":[2,0,0,0,2,0,0,0,2],"radial":0,"aspect":1})"));
    // Doubling all coefficients leaves the mapping the same, since the divisor doubles too. Code
    // that uses h() must therefore not assume that a loaded matrix ends in 1.
    EXPECT_EQ(scaled.h()[8], 2.0); // not forced to 1
}

TEST(ScreenMapping, fromJsonRejectsBadValuesWithTheProfileText)
{
    // Every text breaks a single rule: radial just past either limit, aspect zero or negative, or
    // h with eight, ten or no entries.
    const char *rejected[] = {
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0.30001,"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":-0.30001,"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0,"aspect":0})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0,"aspect":-1.5})",
        R"({"h":[1,0,0,0,1,0,0,0],"radial":0,"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1,0],"radial":0,"aspect":1})",
        R"({"h":[],"radial":0,"aspect":1})",
    };
    for (const char *text : rejected)
        expectFormatError([&] { ScreenMapping::fromJson(Json::parse(text)); }, "Nieprawidłowy profil");

    // JSON text has no way to write infinity or NaN, so these values are put into the parsed
    // object.
    Json nonFinite = Json::parse(R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0,"aspect":1})");
    nonFinite["h"][4] = infinity;
    expectFormatError([&] { ScreenMapping::fromJson(nonFinite); }, "Nieprawidłowy profil");
    // Made valid again, so that the next failure can come from the aspect alone.
    nonFinite["h"][4] = 1.0;
    nonFinite["aspect"] = notANumber;
    expectFormatError([&] { ScreenMapping::fromJson(nonFinite); }, "Nieprawidłowy profil");
}

TEST(ScreenMapping, fromJsonFailsOtherwiseForMissingKeysAndWrongTypes)
{
    const char *broken[] = {
        R"({"radial":0,"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0})",
        R"({"h":"1,0,0","radial":0,"aspect":1})",
        R"({"h":[1,0,0,0,"1",0,0,0,1],"radial":0,"aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":"0","aspect":1})",
        R"({"h":[1,0,0,0,1,0,0,0,1],"radial":0,"aspect":true})",
        R"([1,2,3])",
    };
    for (const char *text : broken) {
        // The FormatError handler stands first, so such an error is reported even if its type
        // derives from std::invalid_argument. The empty handler is the expected outcome.
        // ADD_FAILURE does not stop the loop, so the remaining texts are still tried.
        try {
            ScreenMapping::fromJson(Json::parse(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const FormatError &) {
            ADD_FAILURE() << "format error for " << text;
        } catch (const std::invalid_argument &) {
        }
    }
}
