/*
 * Checks how custom target rules are read from JSON, written back and used to find the zone at a
 * point. String helpers build a whole document in which a test varies one part, and readError
 * returns the text of the error that reading it raises, empty when it is accepted. Tables pair
 * such texts with the expected message. Later tests build zones in code, which skips the reader's
 * checks, to test copying, containment and list order.
 */
#include "targets/custom_target_rules.h"

#include "record_fixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace velkor;
using velkor::test::formatErrorOf;
using velkor::test::json;

namespace {

const QString rulesError = QStringLiteral("Nieprawidłowe zasady własnej tarczy.");
const QString zoneError = QStringLiteral("Nieprawidłowa strefa tarczy.");

// `fields` is pasted before the closing brace, so it must start with a comma; the default adds
// nothing.
std::string rectangleZone(const std::string &fields = {})
{
    return R"({"name": "A", "shape": "rectangle", "role": "score", "points": 5, "bounds": [0.1, 0.1, 0.5, 0.5])"
           + fields + "}";
}

// `zones` holds bare list items, so an empty string gives an empty list. `tail` replaces both
// remaining fields at once, which lets a case leave one out or add outsidePoints.
std::string rulesWith(const std::string &zones, const std::string &tail = R"("onHit": "inherit", "hitsToHide": 1)")
{
    return R"({"zones": [)" + zones + "], " + tail + "}";
}

// `bounds` and `vertices` are pasted as raw JSON, so a case can give them a wrong length or type;
// empty `vertices` omits the field. The name is not escaped and must hold no quotes.
std::string zoneJson(const std::string &name, const std::string &shape, const std::string &role, int points,
                     const std::string &bounds, const std::string &vertices = {})
{
    std::string text = R"({"name": ")" + name + R"(", "shape": ")" + shape + R"(", "role": ")" + role
                       + R"(", "points": )" + std::to_string(points) + R"(, "bounds": )" + bounds;
    if (!vertices.empty())
        text += R"(, "vertices": )" + vertices;
    return text + "}";
}

// Takes text, not a built value, so that 2.0 and 2 reach the reader as the different number types
// the parser makes of them.
QString readError(const std::string &text)
{
    return formatErrorOf([&] { CustomTargetRules::fromJson(Json::parse(text)); });
}

// Repeats one zone, name included, so an accepted list also shows that names need not be unique.
std::string manyZones(int count)
{
    std::string zones;
    for (int i = 0; i < count; ++i)
        zones += (i ? "," : "") + rectangleZone();
    return zones;
}

} // namespace

TEST(CustomTargetRules, minimalRulesReadWithoutZonesOrOutsidePoints)
{
    const CustomTargetRules rules =
        CustomTargetRules::fromJson(json(R"({"zones": [], "onHit": "inherit", "hitsToHide": 1})"));
    EXPECT_TRUE(rules.zones.isEmpty());
    EXPECT_FALSE(rules.outsidePoints.has_value());
    EXPECT_EQ(rules.onHit, CustomHitAction::inherit);
    EXPECT_EQ(rules.hitsToHide, 1);
    // A missing outsidePoints reads as no value but is written as an explicit null, so the output
    // has a field the input lacked.
    EXPECT_EQ(toCompactJson(rules.toJson()), R"({"zones":[],"outsidePoints":null,"onHit":"inherit","hitsToHide":1})");
}

TEST(CustomTargetRules, rulesLevelFaultsGiveTheRulesMessage)
{
    struct Case {
        std::string text;
        QString message; // empty: accepted
    };
    // hitsToHide is a whole number from 1 to 20: 0 and 21 are refused, 20 passes, and 2.0 fails
    // for its type. outsidePoints may be missing or null; 1001 is too large and -1000 passes.
    // 18446744073709551615 is the largest unsigned 64-bit number, which would become -1 if it were
    // narrowed to a signed type before the range check. A list entry that is no object, or a 65th
    // zone, is a fault of the rules, not of a zone.
    const Case cases[] = {
        {"[]", rulesError},
        {R"({"onHit": "keep", "hitsToHide": 1})", rulesError},
        {R"({"zones": {}, "onHit": "keep", "hitsToHide": 1})", rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 0)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 21)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 2.0)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": "2")"), rulesError},
        {rulesWith("", R"("onHit": "keep")"), rulesError},
        {rulesWith("", R"("hitsToHide": 1)"), rulesError},
        {rulesWith("", R"("onHit": "Hide", "hitsToHide": 1)"), rulesError},
        {rulesWith("", R"("onHit": 1, "hitsToHide": 1)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 20, "outsidePoints": 5.0)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 1, "outsidePoints": 1001)"), rulesError},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 1, "outsidePoints": 18446744073709551615)"), rulesError},
        {rulesWith("1"), rulesError},
        {rulesWith(manyZones(65)), rulesError},
        {rulesWith(manyZones(64)), {}},
        {rulesWith("", R"("onHit": "keep", "hitsToHide": 20, "outsidePoints": -1000)"), {}},
        {rulesWith("", R"("onHit": "hide", "hitsToHide": 20, "outsidePoints": null)"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readError(c.text), c.message) << c.text;
}

TEST(CustomTargetRules, zoneFaultsGiveTheZoneMessage)
{
    const std::string name80(80, 'n');
    // The bounds given with a polygon must match its vertices closely: for this triangle a right
    // edge of 0.50000001 is off by 1e-8 and fails, while 0.5000000001 is off by 1e-10 and passes.
    // A repeated vertex is refused between neighbours and also when the last one repeats the
    // first, so the outline is not closed by hand. Three points on one line are refused too, as
    // they enclose no area.
    const std::string triangle = R"([[0.1,0.1],[0.5,0.1],[0.1,0.5]])";
    struct Case {
        std::string zone;
        QString message; // empty: accepted
    };
    // A name of 80 characters passes, 81 or only blanks fail. A noShoot zone needs points below
    // zero, so 0 fails and -1 passes, while a score zone may also be negative. A width of 0.0005
    // (0.2 to 0.2005) is too small, and swapped edges are refused. An ellipse is accepted even
    // with 7 as its vertices, because only polygons use them.
    const Case cases[] = {
        {zoneJson(name80, "rectangle", "score", 1, "[0.1,0.1,0.5,0.5]"), {}},
        {zoneJson(name80 + "n", "rectangle", "score", 1, "[0.1,0.1,0.5,0.5]"), zoneError},
        {zoneJson("   ", "rectangle", "score", 1, "[0.1,0.1,0.5,0.5]"), zoneError},
        {zoneJson("  głowa  ", "rectangle", "score", 1, "[0.1,0.1,0.5,0.5]"), {}},
        {R"({"shape": "rectangle", "role": "score", "points": 1, "bounds": [0,0,1,1]})", zoneError},
        {zoneJson("A", "rectangle", "noShoot", 0, "[0.1,0.1,0.5,0.5]"), zoneError},
        {zoneJson("A", "rectangle", "noShoot", -1, "[0.1,0.1,0.5,0.5]"), {}},
        {zoneJson("A", "rectangle", "score", -5, "[0.1,0.1,0.5,0.5]"), {}},
        {zoneJson("A", "rectangle", "score", 1001, "[0.1,0.1,0.5,0.5]"), zoneError},
        {zoneJson("A", "rectangle", "score", -1001, "[0.1,0.1,0.5,0.5]"), zoneError},
        {R"({"name": "A", "shape": "rectangle", "role": "score", "points": 5.0, "bounds": [0,0,1,1]})", zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0.2,0.2,0.2005,0.5]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0.5,0.2,0.2,0.6]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0.2,0.6,0.5,0.2]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0,0,1,1]"), {}},
        {zoneJson("A", "rectangle", "score", 1, "[0,0,1,1.01]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0,0,1]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, "[0,0,1,1,1]"), zoneError},
        {zoneJson("A", "rectangle", "score", 1, R"([0,0,"1",1])"), zoneError},
        {zoneJson("A", "Rectangle", "score", 1, "[0,0,1,1]"), zoneError},
        {zoneJson("A", "circle", "score", 1, "[0,0,1,1]"), zoneError},
        {zoneJson("A", "rectangle", "Score", 1, "[0,0,1,1]"), zoneError},
        {zoneJson("A", "ellipse", "obstacle", 0, "[0,0,1,1]", "7"), {}},
        // Polygons.
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]", triangle), {}},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]"), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]", "[[0.1,0.1],[0.5,0.5]]"), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]", "[[0.1,0.1],[0.5,0.1],[0.1,0.5,0]]"), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]", "[[0.1,0.1],[0.5,0.1],[0.1,1.5]]"), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]", "[[0.1,0.1],[0.1,0.1],[0.5,0.5],[0.1,0.5]]"),
         zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5,0.5]",
                  "[[0.1,0.1],[0.5,0.1],[0.1,0.5],[0.1,0.1]]"),
         zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.50000001,0.5]", triangle), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0.1,0.1,0.5000000001,0.5]", triangle), {}},
        {zoneJson("A", "polygon", "score", 1, "[0,0,0.001,0.001]", "[[0,0],[0.001,0],[0,0.001]]"), zoneError},
        {zoneJson("A", "polygon", "score", 1, "[0,0,0.002,0.002]", "[[0,0],[0.002,0],[0,0.002]]"), {}},
        {zoneJson("A", "polygon", "score", 1, "[0,0,0.5,0.5]", "[[0,0],[0.5,0.5],[0.25,0.25]]"), zoneError},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readError(rulesWith(c.zone)), c.message) << c.zone;

    // 32 vertices are the most a polygon may have.
    auto polygonOf = [](int count) {
        // The vertices are spread evenly on a circle of radius 0.4 around (0.5, 0.5), so
        // coordinates stay between 0.1 and 0.9, no two coincide, and only their count can be at
        // fault.
        std::string vertices = "[";
        for (int i = 0; i < count; ++i) {
            const double angle = 6.283185307179586 * i / count;
            vertices += (i ? "," : "") + std::string("[") + std::to_string(0.5 + 0.4 * std::cos(angle)) + ","
                        + std::to_string(0.5 + 0.4 * std::sin(angle)) + "]";
        }
        return vertices + "]";
    };
    for (int count : {32, 33}) {
        // to_string rounds to six decimals, so the points are parsed back from the text: bounds
        // computed from the unrounded angles could miss the close match the reader asks for.
        const Json vertices = Json::parse(polygonOf(count));
        QList<QPointF> points;
        for (const Json &v : vertices)
            points.append(QPointF(v[0].get<double>(), v[1].get<double>()));
        const CustomZoneBounds box = CustomTargetZone::polygonBounds(points);
        const std::string bounds = "[" + std::to_string(box.left) + "," + std::to_string(box.top) + ","
                                   + std::to_string(box.right) + "," + std::to_string(box.bottom) + "]";
        EXPECT_EQ(readError(rulesWith(zoneJson("A", "polygon", "score", 1, bounds, vertices.dump()))),
                  count == 32 ? QString() : zoneError)
            << count;
    }
}

// JSON text cannot hold an infinity, but a value built in code can.
TEST(CustomTargetRules, nonFiniteNumbersAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    Json rules = json(R"({"zones": [], "onHit": "keep", "hitsToHide": 1})");
    rules["hitsToHide"] = inf;
    EXPECT_EQ(formatErrorOf([&] { CustomTargetRules::fromJson(rules); }), rulesError);

    Json zone = Json::parse(zoneJson("A", "rectangle", "score", 1, "[0,0,1,1]"));
    // Index 2 is the right edge, in the order left, top, right, bottom.
    zone["bounds"][2] = inf;
    EXPECT_EQ(formatErrorOf([&] { CustomTargetZone::fromJson(zone); }), zoneError);
    // Every comparison with NaN is false, so a check that only looks for values too small or too
    // large would let it through.
    zone["bounds"][2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(formatErrorOf([&] { CustomTargetZone::fromJson(zone); }), zoneError);
}

TEST(CustomTargetRules, rulesFaultsAreFoundBeforeZoneFaults)
{
    // Both levels are wrong here: the zone's name is empty and "Hide" has a capital letter. The
    // rules message must win over the zone's.
    EXPECT_EQ(readError(rulesWith(zoneJson("", "rectangle", "score", 1, "[0,0,1,1]"),
                                  R"("onHit": "Hide", "hitsToHide": 1)")),
              rulesError);
}

TEST(CustomTargetRules, zoneKeepsTrimmedNameAndIgnoresVerticesOfOtherShapes)
{
    const CustomTargetRules rules = CustomTargetRules::fromJson(json(R"({
        "zones": [{"name": " Głowa ", "shape": "rectangle", "role": "score", "points": 5,
                   "bounds": [0.1, 0.2, 0.3, 0.4], "vertices": [[0.1, 0.2], [0.3, 0.2], [0.3, 0.4]]}],
        "outsidePoints": 0, "onHit": "keep", "hitsToHide": 20})"));
    ASSERT_EQ(rules.zones.size(), 1);
    EXPECT_EQ(rules.zones[0].name, "Głowa");
    // Vertices of a rectangle are dropped on reading, which is why they are missing from the
    // written text below as well.
    EXPECT_TRUE(rules.zones[0].vertices.isEmpty());
    // An optional equals 0 only when it holds a value, so this tells zero from not set.
    EXPECT_EQ(rules.outsidePoints, 0);
    EXPECT_EQ(toCompactJson(rules.toJson()),
              R"({"zones":[{"name":"Głowa","shape":"rectangle","role":"score","points":5,)"
              R"("bounds":[0.1,0.2,0.3,0.4]}],"outsidePoints":0,"onHit":"keep","hitsToHide":20})");
}

TEST(CustomTargetRules, nameLimitCountsUtf16UnitsNotBytes)
{
    // 80 letters "ż" are 160 UTF-8 bytes but 80 UTF-16 units.
    std::string name;
    for (int i = 0; i < 80; ++i)
        name += "ż";
    EXPECT_EQ(readError(rulesWith(zoneJson(name, "rectangle", "score", 1, "[0,0,1,1]"))), QString());
}

TEST(CustomTargetRules, writtenRulesReadBackEqual)
{
    CustomTargetZone polygon;
    polygon.name = QStringLiteral("Trójkąt");
    polygon.shape = CustomZoneShape::polygon;
    polygon.role = CustomZoneRole::noShoot;
    // Reading back refuses a noShoot zone whose points are not negative.
    polygon.points = -3;
    polygon.vertices = {QPointF(0.2, 0.1), QPointF(0.9, 0.35), QPointF(0.4, 0.8)};
    polygon.bounds = CustomTargetZone::polygonBounds(polygon.vertices);
    CustomTargetZone ellipse;
    ellipse.name = QStringLiteral("Koło");
    ellipse.shape = CustomZoneShape::ellipse;
    ellipse.points = 7;
    ellipse.bounds = {0.3, 0.3, 0.7, 0.6};
    CustomTargetRules rules;
    rules.zones = {polygon, ellipse};
    rules.outsidePoints = -2;
    rules.onHit = CustomHitAction::keep;
    rules.hitsToHide = 4;

    // Goes through text, not just a Json value, so printing and parsing the numbers is part of the
    // round trip.
    const CustomTargetRules again = CustomTargetRules::fromJson(Json::parse(toCompactJson(rules.toJson())));
    EXPECT_EQ(again, rules);
    // Each edge comes from whichever vertex reaches furthest: left 0.2 and top 0.1 from the first,
    // right 0.9 from the second, bottom 0.8 from the third.
    EXPECT_EQ(CustomTargetZone::polygonBounds(polygon.vertices), (CustomZoneBounds{0.2, 0.1, 0.9, 0.8}));
}

TEST(CustomTargetZone, copyWithChangesOnlyNamePointsAndRole)
{
    CustomTargetZone zone;
    zone.name = QStringLiteral("A");
    zone.shape = CustomZoneShape::ellipse;
    zone.bounds = {0.1, 0.2, 0.3, 0.4};
    // A field left out keeps the zone's own value, as the name does here; an empty name given on
    // purpose replaces it, as the last check shows.
    const CustomTargetZone changed = zone.copyWith({.points = -4, .role = CustomZoneRole::noShoot});
    EXPECT_EQ(changed.name, "A");
    EXPECT_EQ(changed.points, -4);
    EXPECT_EQ(changed.role, CustomZoneRole::noShoot);
    EXPECT_EQ(changed.shape, CustomZoneShape::ellipse);
    EXPECT_EQ(changed.bounds, zone.bounds);
    // Not validated here: the editor's round trip refuses what is wrong.
    EXPECT_EQ(zone.copyWith({.name = QString()}).name, QString());
}

namespace {

// Builds the zone without fromJson, so nothing here compares `bounds` with `vertices`: the caller
// must pass a box that fits them.
CustomTargetZone shapeZone(CustomZoneShape shape, CustomZoneBounds bounds, QList<QPointF> vertices = {})
{
    CustomTargetZone zone;
    zone.name = QStringLiteral("Z");
    zone.shape = shape;
    zone.bounds = bounds;
    zone.vertices = std::move(vertices);
    return zone;
}

} // namespace

TEST(CustomTargetZone, containsTestsEachShapeWithBorderTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CustomTargetZone rectangle = shapeZone(CustomZoneShape::rectangle, {0.2, 0.2, 0.6, 0.8});
    const CustomTargetZone ellipse = shapeZone(CustomZoneShape::ellipse, {0, 0, 1, 1});
    // A square rotated 45°, so its edges are not parallel to the bounds.
    const CustomTargetZone diamond = shapeZone(CustomZoneShape::polygon, {0.2, 0.2, 0.8, 0.8},
                                               {QPointF(0.5, 0.2), QPointF(0.8, 0.5), QPointF(0.5, 0.8),
                                                QPointF(0.2, 0.5)});
    // A concave "L", whose notch is inside the bounds but outside the zone.
    const CustomTargetZone ell = shapeZone(CustomZoneShape::polygon, {0.1, 0.1, 0.9, 0.9},
                                           {QPointF(0.1, 0.1), QPointF(0.4, 0.1), QPointF(0.4, 0.6),
                                            QPointF(0.9, 0.6), QPointF(0.9, 0.9), QPointF(0.1, 0.9)});
    struct Case {
        const char *label;
        const CustomTargetZone &zone;
        QPointF point;
        bool inside;
    };
    // Borders count as inside with a tolerance of 1e-9: beyond the right edge at 0.6, 1e-9 is
    // still in and 2e-9 is out. For the ellipse, (0.01, 0.01) is in the box, but 0.49 / 0.5
    // squared is 0.9604 on each axis, and the sum is over 1. (0.65, 0.35) is the middle of a
    // diamond edge, while (0.25, 0.25) is 0.25 + 0.25 = 0.5 from the centre along the axes, past
    // the diamond's reach of 0.3.
    const Case cases[] = {
        {"rectangle centre", rectangle, {0.4, 0.5}, true},
        {"rectangle border", rectangle, {0.6, 0.5}, true},
        {"rectangle corner", rectangle, {0.2, 0.2}, true},
        {"rectangle border + 1e-9", rectangle, {0.6 + 1e-9, 0.5}, true},
        {"rectangle border + 2e-9", rectangle, {0.6 + 2e-9, 0.5}, false},
        {"rectangle above", rectangle, {0.4, 0.1}, false},
        {"rectangle NaN", rectangle, {nan, 0.5}, false},
        {"rectangle infinity", rectangle, {0.4, inf}, false},
        {"ellipse top", ellipse, {0.5, 0.0}, true},
        {"ellipse bounding corner", ellipse, {0.01, 0.01}, false},
        {"ellipse centre", ellipse, {0.5, 0.5}, true},
        {"ellipse left", ellipse, {0.0, 0.5}, true},
        {"diamond centre", diamond, {0.5, 0.5}, true},
        {"diamond corner", diamond, {0.8, 0.5}, true},
        {"diamond edge", diamond, {0.65, 0.35}, true},
        {"diamond box corner", diamond, {0.25, 0.25}, false},
        {"diamond NaN", diamond, {0.5, nan}, false},
        {"L body", ell, {0.2, 0.8}, true},
        {"L notch", ell, {0.7, 0.3}, false},
        {"L inner corner", ell, {0.4, 0.6}, true},
        {"L upper arm", ell, {0.25, 0.3}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.zone.contains(c.point), c.inside) << c.label;
}

TEST(CustomTargetRules, zoneAtReturnsTheFirstZoneInListOrder)
{
    // (0.5, 0.5) must lie in both zones for the order to matter. The ellipse has its centre at
    // (0.7, 0.7) and radii of 0.3, so the point gives 0.44 + 0.44 = 0.89, below 1.
    CustomTargetZone score = shapeZone(CustomZoneShape::rectangle, {0.0, 0.0, 0.6, 0.6});
    score.name = QStringLiteral("Korpus");
    CustomTargetZone noShoot = shapeZone(CustomZoneShape::ellipse, {0.4, 0.4, 1.0, 1.0});
    noShoot.name = QStringLiteral("Zakładnik");
    noShoot.role = CustomZoneRole::noShoot;
    noShoot.points = -10;
    CustomTargetRules rules;
    rules.zones = {score, noShoot};

    EXPECT_EQ(rules.zoneAt({0.5, 0.5})->name, "Korpus");
    EXPECT_EQ(rules.zoneAt({0.8, 0.8})->name, "Zakładnik");
    EXPECT_FALSE(rules.zoneAt({0.95, 0.05}).has_value());
    EXPECT_FALSE(rules.zoneAt({std::numeric_limits<double>::quiet_NaN(), 0.5}).has_value());
    // With the list reversed the same point gives the other zone, so position in the list decides,
    // not role or points.
    rules.zones = {noShoot, score};
    EXPECT_EQ(rules.zoneAt({0.5, 0.5})->name, "Zakładnik");
}
