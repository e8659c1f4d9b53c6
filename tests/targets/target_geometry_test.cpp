/*
 * Checks how paper and steel targets are scored and outlined. The score table pairs a normalised
 * point, 0 to 1 across a style's box, with the expected hit flag, zone name and points; two
 * helpers build such points from design units. Other tests pin what the score rests on: ring
 * lines, box sizes, insets, outlines and the tolerant edge test. The last one samples a grid and
 * holds the analytic answers against the painter paths, so a shape changed on one side only shows
 * up as a mismatch.
 */
#include "targets/target_geometry.h"

#include "non_finite_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velkor;

namespace {

using test::inf;
using test::nan;

// The sweeping tests loop over this list, so a new style must be added here to be held to the
// off-box rule and to the match with the painted paths.
const std::vector<PaperTargetStyle> allStyles{PaperTargetStyle::ipsc,      PaperTargetStyle::idpa,
                                              PaperTargetStyle::precision, PaperTargetStyle::ts2,
                                              PaperTargetStyle::ts9,       PaperTargetStyle::plate,
                                              PaperTargetStyle::gong};

// A design-unit point of a style, as the normalised point a caller passes.
QPointF design(PaperTargetStyle style, double x, double y)
{
    // On the 450 by 570 IPSC box, (225, 11.4) becomes (0.5, 0.02).
    const QSizeF box = TargetGeometry::size(style);
    return {x / box.width(), y / box.height()};
}

// A point on the horizontal axis of a ring face at `relativeRadius` right of its centre.
QPointF ringPoint(double relativeRadius)
{
    // The face has its centre at 260 and its outermost ring at radius 250, so 0.55 gives x = 260 +
    // 137.5 = 397.5. A radius of 1 gives 510, still inside the 520 box: a miss just past the face
    // comes from the rings, not from the box check.
    return design(PaperTargetStyle::precision, 260 + 250 * relativeRadius, 260);
}

struct StyleCase {
    const char *what;
    PaperTargetStyle style;
    QPointF point;
    GeometryScore expected;
    // Last and defaulted, so rows can end at the expected score and only gong rows of another size
    // add a value.
    double gongInches = 8;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in StyleCase's namespace.
// Without it a failing parameter prints as raw bytes.
void PrintTo(const StyleCase &c, std::ostream *out)
{
    *out << c.what;
}

// The flag is true whatever the points: IDPA's -3 and TS-9's 0 are hits too.
GeometryScore hit(const char *name, int points)
{
    return {true, QString::fromUtf8(name), points};
}

// The miss that costs nothing. IDPA has a second one with the same name but -5 points, for a point
// inside its box and off its scoring perimeter; those rows spell it out.
const GeometryScore plainMiss{false, QStringLiteral("MISS"), 0};

class TargetGeometryScore : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TargetGeometryScore, scoresThePoint)
{
    const StyleCase &c = GetParam();
    const GeometryScore got = TargetGeometry(c.style, c.gongInches).score(c.point);
    EXPECT_EQ(got.hit, c.expected.hit);
    EXPECT_EQ(got.name, c.expected.name);
    EXPECT_EQ(got.points, c.expected.points);
}

using S = PaperTargetStyle;

// Many rows sit in pairs around a boundary. IPSC scoring starts 5 units inside the cardboard, so x
// = 5 is D and x = 4.99 is a miss. The gong's radius is 7.375 units per inch about (105, 145): y =
// 75 is 70 units up, outside the 59 of 8 inches but within the 88.5 of 12, and 73.9 just passes
// the 73.75 of 10. Where the TS-9 zones overlap, 3 wins over 2.
INSTANTIATE_TEST_SUITE_P(Styles, TargetGeometryScore, ::testing::Values(
        StyleCase{"ipsc centre is A", S::ipsc, {0.5, 0.5}, hit("A", 5)},
        StyleCase{"ipsc above the A zone is C", S::ipsc, design(S::ipsc, 225, 11.4), hit("C", 3)},
        StyleCase{"ipsc cardboard margin", S::ipsc, design(S::ipsc, 225, 2.85), plainMiss},
        StyleCase{"ipsc side is D", S::ipsc, design(S::ipsc, 22.5, 285), hit("D", 1)},
        StyleCase{"ipsc on the inset edge is D", S::ipsc, design(S::ipsc, 5, 285), hit("D", 1)},
        StyleCase{"ipsc just outside the inset edge", S::ipsc, design(S::ipsc, 4.99, 285), plainMiss},
        StyleCase{"ipsc box corner", S::ipsc, {0, 0}, plainMiss},
        StyleCase{"ipsc off the box", S::ipsc, {1.2, 0.5}, plainMiss},
        StyleCase{"ipsc NaN", S::ipsc, {nan, 0.5}, plainMiss},

        StyleCase{"idpa head centre", S::idpa, design(S::idpa, 9.0625, 3.375), hit("-0 HEAD", 0)},
        StyleCase{"idpa head centre, rounded", S::idpa, {0.5, 0.10976}, hit("-0 HEAD", 0)},
        StyleCase{"idpa body centre", S::idpa, design(S::idpa, 9.0625, 13.375), hit("-0 BODY", 0)},
        StyleCase{"idpa head outside the circle", S::idpa, design(S::idpa, 11.5625, 3.375), hit("-1", -1)},
        StyleCase{"idpa below the neck, in the octagon", S::idpa, design(S::idpa, 9.0625, 21), hit("-1", -1)},
        StyleCase{"idpa right of the octagon", S::idpa, design(S::idpa, 16.5, 16), hit("-3", -3)},
        StyleCase{"idpa left of the octagon", S::idpa, design(S::idpa, 1.5, 16), hit("-3", -3)},
        StyleCase{"idpa right box edge", S::idpa, {1.0, 0.5}, {false, QStringLiteral("MISS"), -5}},
        StyleCase{"idpa beside the head", S::idpa, design(S::idpa, 2, 3), {false, QStringLiteral("MISS"), -5}},
        StyleCase{"idpa off the box", S::idpa, {1.2, 0.5}, plainMiss},
        StyleCase{"idpa NaN", S::idpa, {nan, 0.5}, plainMiss},
        StyleCase{"idpa infinite", S::idpa, {0.5, -inf}, plainMiss},

        StyleCase{"precision centre", S::precision, {0.5, 0.5}, hit("10", 10)},
        StyleCase{"precision on the 10 line", S::precision, ringPoint(0.1), hit("10", 10)},
        StyleCase{"precision just past the 10 line", S::precision, ringPoint(0.1001), hit("9", 9)},
        StyleCase{"precision middle of the 5 band", S::precision, ringPoint(0.55), hit("5", 5)},
        StyleCase{"precision on the outer line", S::precision, ringPoint(1.0), hit("1", 1)},
        StyleCase{"precision past the face", S::precision, ringPoint(1.0000001), plainMiss},
        StyleCase{"precision box corner", S::precision, {0, 0}, plainMiss},
        StyleCase{"precision off the box", S::precision, {1.2, 0.5}, plainMiss},
        StyleCase{"ts2 centre", S::ts2, {0.5, 0.5}, hit("10", 10)},
        StyleCase{"ts2 below the centre", S::ts2, design(S::ts2, 260, 260 + 250 * 0.35), hit("7", 7)},
        StyleCase{"ts2 NaN", S::ts2, {0.5, nan}, plainMiss},

        StyleCase{"ts9 middle is 5", S::ts9, {0.5, 0.5}, hit("5", 5)},
        StyleCase{"ts9 left flank is 4", S::ts9, {0.3, 0.6}, hit("4", 4)},
        StyleCase{"ts9 arm is 3", S::ts9, {0.75, 0.55}, hit("3", 3)},
        StyleCase{"ts9 forearm is 2", S::ts9, {0.8, 0.45}, hit("2", 2)},
        StyleCase{"ts9 leg edge is 0", S::ts9, {0.25, 0.95}, hit("0", 0)},
        StyleCase{"ts9 3 wins over 2", S::ts9, {0.71, 0.49}, hit("3", 3)},
        StyleCase{"ts9 2 zone off the body", S::ts9, {0.77, 0.36}, plainMiss},
        StyleCase{"ts9 background", S::ts9, {0.1, 0.1}, plainMiss},
        StyleCase{"ts9 off the box", S::ts9, {1.2, 0.5}, plainMiss},

        StyleCase{"gong 8 centre", S::gong, {0.5, 0.5}, hit("HIT", 0)},
        StyleCase{"gong 8 above the circle", S::gong, {0.5, 0.05}, plainMiss},
        StyleCase{"gong 8, 70 units up", S::gong, design(S::gong, 105, 75), plainMiss},
        StyleCase{"gong 12, 70 units up", S::gong, design(S::gong, 105, 75), hit("HIT", 0), 12},
        StyleCase{"gong 12 on its rim", S::gong, design(S::gong, 105 + 88.5, 145), hit("HIT", 0), 12},
        StyleCase{"gong 10 past its rim", S::gong, design(S::gong, 105 + 73.9, 145), plainMiss, 10},
        StyleCase{"gong off the box", S::gong, {1.2, 0.5}, plainMiss},

        StyleCase{"plate centre", S::plate, {0.5, 0.5}, hit("STEEL", 0)},
        StyleCase{"plate post below", S::plate, {0.5, 0.9}, plainMiss},
        StyleCase{"plate rounded corner cut", S::plate, design(S::plate, 35, 1), plainMiss},
        StyleCase{"plate inside the corner arc", S::plate, design(S::plate, 37, 5), hit("STEEL", 0)},
        StyleCase{"plate on the left edge", S::plate, design(S::plate, 34, 100), hit("STEEL", 0)},
        StyleCase{"plate NaN", S::plate, {nan, nan}, plainMiss}));

TEST(TargetGeometry, pointsOffTheBoxAreAPlainMissForEveryStyle)
{
    for (PaperTargetStyle style : allStyles) {
        // Points past the right, left and bottom sides, then NaN and infinity. IDPA makes this
        // strict: its miss inside the box costs 5 points, so being off the box has to be settled
        // first.
        for (QPointF point : {QPointF(1.2, 0.5), QPointF(-0.01, 0.5), QPointF(0.5, 1.0001), QPointF(nan, 0.5),
                              QPointF(0.5, inf)}) {
            const GeometryScore got = TargetGeometry(style, 10).score(point);
            EXPECT_EQ(got, plainMiss) << paperTargetStyleText(style).toStdString() << " at " << point.x() << ","
                                      << point.y();
        }
    }
}

// A ring line belongs to the ring inside it, so the expected score is 11 minus the radius in
// tenths rounded up: 0.55 gives 11 - 6 = 5, and the centre stays at 10. The lines have a small
// tolerance: 1.00000000005 still takes ring 1, while 1.0000001 is off the face. Negative and
// non-finite radii give 0.
TEST(TargetGeometry, ringScoreAcrossTheLines)
{
    const struct {
        double radius;
        int ring;
    } cases[] = {{-0.0001, 0}, {0, 10},   {0.05, 10}, {0.1, 10},        {0.1000001, 9}, {0.2, 9},
                 // 3 × 0.1 and 7 × 0.1 lie a hair outside their ring lines; they still take the inner ring.
                 {3 * 0.1, 8}, {7 * 0.1, 4}, {6 * 0.1, 5},
                 {0.55, 5},    {0.9, 2},  {0.95, 1},  {1.0, 1},         {1.00000000005, 1},
                 {1.0000001, 0}, {1.47, 0}, {nan, 0},  {inf, 0}, {-inf, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TargetGeometry::ringScore(c.radius), c.ring) << "radius " << c.radius;
}

TEST(TargetGeometry, designBoxes)
{
    const struct {
        PaperTargetStyle style;
        QSizeF size;
    } cases[] = {{S::ipsc, {450, 570}}, {S::idpa, {18.125, 30.75}}, {S::precision, {520, 520}},
                 {S::ts2, {520, 520}},  {S::ts9, {1062, 1248}},     {S::plate, {170, 250}},
                 {S::gong, {210, 290}}};
    for (const auto &c : cases) {
        EXPECT_EQ(TargetGeometry(c.style).size(), c.size) << paperTargetStyleText(c.style).toStdString();
        // The normalised far corner must land on the box's full width and height, which ties
        // point() to size().
        EXPECT_EQ(TargetGeometry(c.style).point({1, 1}), QPointF(c.size.width(), c.size.height()));
    }
    EXPECT_EQ(paperTargetStyleText(S::ts9), QStringLiteral("PaperTargetStyle.ts9"));
}

TEST(TargetGeometry, insetPolygonMovesEveryEdgeAlongItsNormal)
{
    // The inset keeps the number and order of the corners, so an index names the same corner
    // before and after. In the 450 by 570 box a distance of 5 moves the right edge to 445 and the
    // bottom edge to 565.
    const QPolygonF inset = TargetGeometry::insetCorners(TargetGeometry::ipscOctagon, 5);
    ASSERT_EQ(inset.size(), 8);
    EXPECT_NEAR(inset[0].y(), 5, 1e-9); // top edge
    EXPECT_NEAR(inset[1].y(), 5, 1e-9);
    EXPECT_NEAR(inset[2].x(), 445, 1e-9); // right edge
    EXPECT_NEAR(inset[3].x(), 445, 1e-9);
    EXPECT_NEAR(inset[6].x(), 5, 1e-9); // left edge
    EXPECT_NEAR(inset[7].x(), 5, 1e-9);
    EXPECT_NEAR(inset[4].y(), 565, 1e-9); // bottom edge

    // A negative distance grows the polygon, and the path runs through the same corners.
    const QPainterPath grown = TargetGeometry::insetPolygon(TargetGeometry::ipscOctagon, -5);
    EXPECT_NEAR(grown.boundingRect().left(), -5, 1e-9);
    EXPECT_NEAR(grown.boundingRect().right(), 455, 1e-9);
    EXPECT_NEAR(grown.boundingRect().top(), -5, 1e-9);
}

TEST(TargetGeometry, outlinesForThePainter)
{
    const auto bounds = [](PaperTargetStyle style, double gong = 8) {
        return TargetGeometry(style, gong).outline().boundingRect();
    };
    // The grown IDPA perimeter fills its box exactly.
    const QRectF idpa = bounds(S::idpa);
    // The scoring perimeter is 17.375 by 30 and starts at 0.375. Grown by 0.375 on each side it
    // becomes 18.125 by 30.75, the size of the box.
    EXPECT_NEAR(idpa.left(), 0, 1e-9);
    EXPECT_NEAR(idpa.top(), 0, 1e-9);
    EXPECT_NEAR(idpa.right(), 18.125, 1e-9);
    EXPECT_NEAR(idpa.bottom(), 30.75, 1e-9);
    EXPECT_EQ(bounds(S::ipsc), QRectF(0, 0, 450, 570));
    EXPECT_EQ(bounds(S::precision), QRectF(0, 0, 520, 520));
    EXPECT_EQ(bounds(S::ts9), QRectF(0, 0, 1062, 1248));
    // The outline ends at y = 195 of 250, so the post below it, at 0.9 × 250 = 225 for example, is
    // not part of the plate.
    EXPECT_EQ(bounds(S::plate), QRectF(34, 0, 102, 195));
    // The circle is 14.75 units wide per inch: 8 × 14.75 = 118. It grows about a fixed centre.
    EXPECT_NEAR(bounds(S::gong, 8).width(), 118, 1e-9);
    EXPECT_NEAR(bounds(S::gong, 10).width(), 147.5, 1e-9);
    EXPECT_NEAR(bounds(S::gong, 12).width(), 177, 1e-9);
    EXPECT_EQ(bounds(S::gong, 12).center(), QPointF(105, 145));

    const QRectF inset = TargetGeometry(S::ipsc).scoringOutline().boundingRect();
    EXPECT_NEAR(inset.left(), 5, 1e-9);
    EXPECT_NEAR(inset.top(), 5, 1e-9);
    EXPECT_EQ(TargetGeometry(S::idpa).scoringOutline().boundingRect(), QRectF(0.375, 0.375, 17.375, 30));
    EXPECT_EQ(TargetGeometry(S::plate).scoringOutline(), TargetGeometry(S::plate).outline());
    EXPECT_EQ(TargetGeometry::idpaHead().boundingRect(), QRectF(7.0625, 1.375, 4, 4));
    EXPECT_EQ(TargetGeometry::idpaBody().boundingRect(), QRectF(5.0625, 9.375, 8, 8));

    // TS-9 zones are normalised to the box; the zero zone is three separate pieces.
    for (const QPainterPath &path : {TargetGeometry::ts9Body(), TargetGeometry::ts9Five(), TargetGeometry::ts9Three(),
                                     TargetGeometry::ts9Two(), TargetGeometry::ts9Zero()}) {
        EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(path.boundingRect()));
        // With winding fill, overlapping pieces drawn in the same direction stay filled; odd-even
        // fill would leave a hole where they overlap.
        EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    }
    EXPECT_EQ(TargetGeometry::ts9Zero().toSubpathPolygons().size(), 3);
}

TEST(TargetGeometry, tolerantContainsTakesPointsOnTheEdge)
{
    const std::array<QPointF, 4> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    const QPainterPath path = TargetGeometry::polygon(square);
    // The tolerance lies between the two offsets tried: 5e-8 units outside an edge still counts as
    // inside, 1e-6 does not.
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {{{5, 5}, true},         {{10, 5}, true},       {{0, 5}, true},    {{5, 10}, true},
                 {{0, 0}, true},       {{10 + 5e-8, 5}, true}, {{-5e-8, 5}, true}, {{5, -5e-8}, true}, {{5, 10 + 5e-8}, true}, {{10 + 1e-6, 5}, false},
                 {{5, 10 + 1e-6}, false}, {{nan, 5}, false},     {{5, inf}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(TargetGeometry::contains(path, c.point), c.inside) << c.point.x() << "," << c.point.y();
    // The far corner lies on two edges at once: a nudge along either axis leaves it on the other edge.
    EXPECT_FALSE(TargetGeometry::contains(path, {10, 10}));
    EXPECT_EQ(TargetGeometry(PaperTargetStyle::precision).outlineContains({520, 520}), false);
    EXPECT_EQ(TargetGeometry(PaperTargetStyle::precision).outlineContains({520, 0}), true);
}

// Scoring tests its shapes analytically; the painter draws the paths. Wherever the path's answer is the same over a
// small neighbourhood (away from edges, where the painter's Bézier circles differ by a hair), the two must agree.
TEST(TargetGeometry, scoringShapesMatchThePaintedPaths)
{
    // Asks the path at p and at four points `reach` away. A differing answer means an edge is
    // near; the result is then false and the caller must skip the point, although *answer has been
    // written.
    const auto stableAnswer = [](const QPainterPath &path, QPointF p, double reach, bool *answer) {
        *answer = path.contains(p);
        for (QPointF d : {QPointF(reach, 0), QPointF(-reach, 0), QPointF(0, reach), QPointF(0, -reach)}) {
            if (path.contains(p + d) != *answer)
                return false;
        }
        return true;
    };

    // Keeps the test from passing without comparing anything. Seven styles, two gong sizes and 61
    // × 61 points make 52094 samples, and more than 30000 must be clear of the edges.
    int compared = 0;
    for (PaperTargetStyle style : allStyles) {
        for (double gong : {8.0, 12.0}) {
            const TargetGeometry geometry(style, gong);
            const QSizeF box = geometry.size();
            const QPainterPath outline = geometry.outline();
            const QPainterPath scoring = geometry.scoringOutline();
            // Relative to the box because design units differ: 2.6 on a 520 face, about 0.09 on
            // the IDPA box.
            const double reach = box.width() / 200;
            for (int i = 0; i <= 60; ++i) {
                for (int j = 0; j <= 60; ++j) {
                    // The paths and outlineContains() take design units, score() the normalised
                    // point, so both forms are kept.
                    const QPointF n(i / 60.0, j / 60.0);
                    const QPointF p = geometry.point(n);
                    bool inOutline = false;
                    if (stableAnswer(outline, p, reach, &inOutline)) {
                        EXPECT_EQ(geometry.outlineContains(p), inOutline)
                            << paperTargetStyleText(style).toStdString() << " outline at " << p.x() << "," << p.y();
                        ++compared;
                    }
                    bool inScoring = false;
                    // On these faces a point on the card can still be a MISS, as precision is at
                    // (0, 0) and TS-9 at (0.1, 0.1), so an outline cannot foretell the score.
                    if (style != S::ts9 && style != S::precision && style != S::ts2
                        && stableAnswer(scoring, p, reach, &inScoring)) {
                        const GeometryScore got = geometry.score(n);
                        EXPECT_EQ(got.name != QStringLiteral("MISS"), inScoring)
                            << paperTargetStyleText(style).toStdString() << " scoring at " << p.x() << "," << p.y();
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 30000);

    // The zone paths the painter strokes are the zones that score.
    const TargetGeometry ipsc(S::ipsc);
    const TargetGeometry idpa(S::idpa);
    // Running from 1 to 59 leaves out the box edges. The reach is in each style's own units: 2 for
    // IPSC, 0.1 for IDPA.
    for (int i = 1; i < 60; ++i) {
        for (int j = 1; j < 60; ++j) {
            const QPointF n(i / 60.0, j / 60.0);
            bool inA = false;
            if (stableAnswer(TargetGeometry::ipscAZone(), ipsc.point(n), 2, &inA))
                EXPECT_EQ(ipsc.score(n).name == QStringLiteral("A"), inA) << n.x() << "," << n.y();
            bool inHead = false;
            if (stableAnswer(TargetGeometry::idpaHead(), idpa.point(n), 0.1, &inHead))
                EXPECT_EQ(idpa.score(n).name == QStringLiteral("-0 HEAD"), inHead) << n.x() << "," << n.y();
        }
    }
}

} // namespace
