/*
 * Checks how a shot at a normalised point of a target becomes points, a label and flags, and
 * whether the target covers that point at all. The same score table fixture runs with an empty
 * mask cache, where built-in shapes decide, and with a filled one, where the picture's opaque
 * pixels decide what is body. A separate fixture adds custom zones to a picture fitted into its
 * box. The remaining tests cover sizes, picture sources and the bundled pictures, whose bodies
 * must also score as hits before their masks are loaded.
 */
#include "targets/target_scoring_engine.h"

#include "mask_fixtures.h"
#include "non_finite_values.h"
#include "targets/stage_picture_source.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;
using velkor::test::bodyPng;
using velkor::test::failureOf;
using velkor::test::finishes;
using velkor::test::maskFromPng;

namespace {

using test::inf;
using test::nan;

// Serves as a cache key only: the masks under it are inserted directly, so no file has to exist at
// this path.
const QString customSource = QStringLiteral("/pictures/custom-target.png");

using K = TargetKind;

// The two zone flags default to false because only zones of a custom picture set them. The
// no-shoot and obstacle kinds leave them false and are told apart by label, points and the hit
// flag.
ShotScoreResult outcome(std::int64_t points, const char *label, bool hit, bool noShootZone = false,
                        bool obstacleZone = false)
{
    return {points, QString::fromUtf8(label), hit, noShootZone, obstacleZone};
}

const ShotScoreResult miss = outcome(0, "MISS", false);
const ShotScoreResult centre = outcome(5, "CENTRUM", true);
const ShotScoreResult head = outcome(3, "GŁOWA", true);
const ShotScoreResult edge = outcome(2, "OBRZEŻE", true);
const ShotScoreResult noShootBody = outcome(-10, "NO-SHOOT", true);
// A hit worth nothing: it differs from a miss in its label and hit flag, so testing the points
// alone would confuse the two.
const ShotScoreResult bodyHit = outcome(0, "TRAFIONY", true);
const ShotScoreResult photo = outcome(5, "FOTO", true);
// An obstacle stops the shot without counting as a hit, and still carries its own label rather
// than MISS.
const ShotScoreResult obstacle = outcome(0, "PRZESZKODA", false);

// Prints all five compared fields, so a mismatch in a flag alone can be seen in the failure text.
std::string describe(const ShotScoreResult &r)
{
    return std::to_string(r.points) + " \"" + r.label.toStdString() + "\" hit=" + std::to_string(r.hit)
        + " noShoot=" + std::to_string(r.noShootZone) + " obstacle=" + std::to_string(r.obstacleZone);
}

// Masks made from PNGs for every picture kind: the natural size in pixels, opaque between 10 % and 90 % of the
// width over the whole height, transparent at the sides.
const TargetAlphaMaskCache &pictureMasks()
{
    // Built on the first call and shared by the tests after it. The cache is never deleted, so no
    // destructor of it runs during program exit.
    static TargetAlphaMaskCache *const masks = [] {
        auto *cache = new TargetAlphaMaskCache;
        for (TargetKind kind : allTargetKinds()) {
            const std::optional<QString> source = TargetScoringEngine::imageSource(kind, customSource);
            if (!source)
                continue;
            const QSize size = TargetScoringEngine::naturalSize(kind).toSize();
            // Integer division sets the margin: a 320 wide picture gets 32 transparent columns on
            // each side and is opaque from column 32 to 287. A point at x = 0.05 is therefore
            // transparent and one at 0.85 opaque.
            const int left = size.width() / 10;
            const QByteArray png = bodyPng(size, QRect(left, 0, size.width() - 2 * left, size.height()));
            cache->insert(*source, maskFromPng(png));
        }
        return cache;
    }();
    return *masks;
}

// The state before any picture has loaded, in which the engine must fall back to its built-in
// answers.
const TargetAlphaMaskCache &noMasks()
{
    static const TargetAlphaMaskCache *const empty = new TargetAlphaMaskCache;
    return *empty;
}

struct ScoreCase {
    const char *what;
    TargetKind kind;
    QPointF point;
    // Picks the filled or the empty cache, so the same point can be listed in both tables with
    // different results.
    bool masked;
    ShotScoreResult expected;
    double gongInches = 8;
};

void PrintTo(const ScoreCase &c, std::ostream *out)
{
    *out << c.what;
}

// Empty because it only carries the parameter type; both tables below instantiate it.
class TargetScoringEngineScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(TargetScoringEngineScore, scoresThePoint)
{
    const ScoreCase &c = GetParam();
    const ShotScoreResult got = TargetScoringEngine::score(c.kind, c.point, std::nullopt, customSource, c.gongInches,
                                                           c.masked ? pictureMasks() : noMasks());
    EXPECT_EQ(got, c.expected) << "got " << describe(got) << ", expected " << describe(c.expected);
}

// With no mask, the figures and boars are judged by built-in shapes. Where shapes overlap the
// centre wins: the kneeling figure at (0.5, 0.27) scores 5, not the head's 3. A boundary counts as
// inside, so the silhouette at x = 0.32, which is 0.18 from the middle, is still centre. Cars and
// custom pictures score FOTO on their box until a mask is there. An obstacle answers the same even
// off its box, at (3, -2), while the photo zone misses from 1.0001 on.
INSTANTIATE_TEST_SUITE_P(WithoutMasks, TargetScoringEngineScore, ::testing::Values(
        ScoreCase{"silhouette exactly 0.18 from the centre", K::silhouette, {0.32, 0.5}, false, centre},
        ScoreCase{"silhouette head", K::silhouette, {0.5, 0.13}, false, head},
        ScoreCase{"silhouette head circle above the body", K::silhouette, {0.5, 0.02}, false, miss},
        ScoreCase{"silhouette lower side", K::silhouette, {0.2, 0.8}, false, edge},
        ScoreCase{"silhouette body corner in doubles", K::silhouette, {0.82, 0.83}, false, edge},
        ScoreCase{"silhouette beside the body", K::silhouette, {0.1, 0.5}, false, miss},
        ScoreCase{"kneeling centre over the head circle", K::humanKnifeKneeling, {0.5, 0.27}, false, centre},
        ScoreCase{"kneeling head", K::humanKnifeKneeling, {0.56, 0.12}, false, head},
        ScoreCase{"kneeling upper edge", K::humanKnifeKneeling, {0.2, 0.2}, false, edge},
        ScoreCase{"kneeling lower edge", K::humanKnifeKneeling, {0.6, 0.8}, false, edge},
        ScoreCase{"kneeling right of the centre rectangle", K::humanKnifeKneeling, {0.66, 0.4}, false, miss},
        ScoreCase{"kneeling off the body", K::humanKnifeKneeling, {0.9, 0.9}, false, miss},
        ScoreCase{"no-shoot body", K::noShoot, {0.5, 0.5}, false, noShootBody},
        ScoreCase{"no-shoot below the body", K::noShoot, {0.5, 0.99}, false, miss},
        ScoreCase{"senior no-shoot body", K::noShootSenior, {0.5, 0.5}, false, noShootBody},
        ScoreCase{"obstacle", K::obstacle, {0.5, 0.5}, false, obstacle},
        ScoreCase{"obstacle off its box", K::obstacle, {3, -2}, false, obstacle},
        ScoreCase{"photo zone far corner", K::photoZone, {1, 1}, false, photo},
        ScoreCase{"photo zone origin", K::photoZone, {0, 0}, false, photo},
        ScoreCase{"photo zone off the box", K::photoZone, {1.0001, 0.5}, false, miss},
        ScoreCase{"boar body", K::boarCutout, {0.5, 0.5}, false, bodyHit},
        ScoreCase{"boar head", K::boarPseudo3d, {0.95, 0.43}, false, bodyHit},
        ScoreCase{"walking boar legs", K::boarWalkSprite, {0.5, 0.8}, false, bodyHit},
        ScoreCase{"walking boar sky", K::boarWalkSprite, {0.02, 0.05}, false, miss},
        ScoreCase{"car side without its mask", K::vehicleSide, {0.99, 0.01}, false, photo},
        ScoreCase{"car front without its mask", K::vehicleFront, {0.5, 0.5}, false, photo},
        ScoreCase{"custom picture without its mask", K::customImage, {1, 1}, false, photo},
        ScoreCase{"ipsc centre", K::ipsc, {0.5, 0.5}, false, outcome(5, "A", true)},
        ScoreCase{"idpa beside the perimeter", K::idpa, {1.0, 0.5}, false, outcome(-5, "MISS", false)},
        ScoreCase{"precision centre", K::precisionRings, {0.5, 0.5}, false, outcome(10, "10", true)},
        ScoreCase{"ts2 outer ring", K::ts2, {0.5, 0.5 + 0.95 * 250 / 520}, false, outcome(1, "1", true)},
        ScoreCase{"ts9 middle", K::ts9Francuz, {0.5, 0.5}, false, outcome(5, "5", true)},
        ScoreCase{"ts9 leg edge", K::ts9Francuz, {0.25, 0.95}, false, outcome(0, "0", true)},
        ScoreCase{"gong of 8 inches, 70 units up", K::steel, {0.5, 75.0 / 290}, false, miss},
        ScoreCase{"gong of 12 inches, 70 units up", K::steel, {0.5, 75.0 / 290}, false, outcome(0, "HIT", true), 12},
        ScoreCase{"plate", K::steelPlate, {0.5, 0.5}, false, outcome(0, "STEEL", true)},
        ScoreCase{"plate post", K::steelPlate, {0.5, 0.9}, false, miss}));

// With a mask, opaque pixels decide what is body and the shapes only grade it. The silhouette at
// (0.5, 0.02) was a miss without a mask and is now an edge hit of 2, since the pixel is opaque but
// in neither centre nor head. Cars and custom pictures drop from FOTO with 5 points to TRAFIONY
// with 0. Kinds without a picture mask, such as the walking boar, IPSC and the obstacle, score as
// before.
INSTANTIATE_TEST_SUITE_P(WithMasks, TargetScoringEngineScore, ::testing::Values(
        ScoreCase{"silhouette above its body rectangle", K::silhouette, {0.5, 0.02}, true, edge},
        ScoreCase{"silhouette centre", K::silhouette, {0.32, 0.5}, true, centre},
        ScoreCase{"silhouette head", K::silhouette, {0.5, 0.13}, true, head},
        ScoreCase{"silhouette transparent side", K::silhouette, {0.05, 0.5}, true, miss},
        ScoreCase{"kneeling off its shapes", K::humanKnifeKneeling, {0.85, 0.1}, true, edge},
        ScoreCase{"kneeling centre", K::humanKnifeKneeling, {0.5, 0.27}, true, centre},
        ScoreCase{"kneeling transparent side", K::humanKnifeKneeling, {0.95, 0.5}, true, miss},
        ScoreCase{"no-shoot below its rectangle", K::noShoot, {0.5, 0.99}, true, noShootBody},
        ScoreCase{"no-shoot transparent side", K::noShoot, {0.05, 0.5}, true, miss},
        ScoreCase{"senior no-shoot", K::noShootSenior, {0.5, 0.5}, true, noShootBody},
        ScoreCase{"car side", K::vehicleSide, {0.5, 0.5}, true, bodyHit},
        ScoreCase{"car front transparent side", K::vehicleFront, {0.95, 0.5}, true, miss},
        ScoreCase{"boar above its shapes", K::boarCutout, {0.5, 0.01}, true, bodyHit},
        ScoreCase{"boar transparent side", K::boarPseudo3d, {0.05, 0.5}, true, miss},
        ScoreCase{"custom picture without rules", K::customImage, {0.5, 0.5}, true, bodyHit},
        ScoreCase{"custom picture transparent side", K::customImage, {0.05, 0.5}, true, miss},
        ScoreCase{"walking boar has no picture mask", K::boarWalkSprite, {0.5, 0.5}, true, bodyHit},
        ScoreCase{"paper targets ignore masks", K::ipsc, {0.5, 0.5}, true, outcome(5, "A", true)},
        ScoreCase{"obstacle ignores masks", K::obstacle, {0.5, 0.5}, true, obstacle}));

TEST(TargetScoringEngine, nonFinitePointsMissAndAreNeverCovered)
{
    // Rules with no zones but 1 outside point: a bad point that slipped through to them would
    // score 1 and fail the test. The obstacle is the other telling kind, as it answers PRZESZKODA
    // even off its box but must give MISS here.
    CustomTargetRules rules;
    rules.outsidePoints = 1;
    for (const TargetAlphaMaskCache *masks : {&noMasks(), &pictureMasks()}) {
        for (TargetKind kind : allTargetKinds()) {
            for (QPointF point : {QPointF(nan, 0.5), QPointF(0.5, nan), QPointF(inf, 0.5), QPointF(0.5, -inf)}) {
                const std::string where = std::string(targetKindName(kind));
                EXPECT_EQ(TargetScoringEngine::score(kind, point, rules, customSource, 8, *masks), miss) << where;
                EXPECT_EQ(TargetScoringEngine::score(kind, point, std::nullopt, customSource, 8, *masks), miss)
                    << where;
                EXPECT_FALSE(TargetScoringEngine::covers(kind, point, customSource, 8, *masks)) << where;
            }
        }
    }
}

// Covering means that something is there to be struck, which is wider than scoring. The IPSC
// margin at y = 2.85 scores MISS yet is covered, and so is a silhouette without a mask at (0.5,
// 0.02). The obstacle's box includes its left and top edges but not the right and bottom ones, so
// (0, 0) is covered and (1, 0.5) is not. The photo zone even scores at (1, 1) without covering it.
TEST(TargetScoringEngine, coversTheBodyOfEachKind)
{
    const struct {
        const char *what;
        TargetKind kind;
        QPointF point;
        bool masked;
        bool covered;
        double gongInches = 8;
    } cases[] = {
        {"ipsc cardboard margin", K::ipsc, {0.5, 2.85 / 570}, false, true},
        {"ipsc cut corner", K::ipsc, {0.02, 0.02}, false, false},
        {"ipsc box origin", K::ipsc, {0, 0}, false, false},
        {"idpa grown edge", K::idpa, {1.0, 0.5}, false, true},
        {"idpa beside the head", K::idpa, {0.02, 0.05}, false, false},
        {"gong of 8 inches above the circle", K::steel, {0.5, 0.05}, false, false},
        {"gong centre", K::steel, {0.5, 0.5}, false, true},
        {"gong of 12 inches, 70 units up", K::steel, {0.5, 75.0 / 290}, false, true, 12},
        {"plate post", K::steelPlate, {0.5, 0.9}, false, false},
        {"ts9 background", K::ts9Francuz, {0.1, 0.1}, false, true},
        {"precision far box corner", K::precisionRings, {1, 1}, false, false},
        {"precision near box corner", K::precisionRings, {0, 0}, false, true},
        {"obstacle origin", K::obstacle, {0, 0}, false, true},
        {"obstacle right edge", K::obstacle, {1, 0.5}, false, false},
        {"obstacle bottom edge", K::obstacle, {0.5, 1}, false, false},
        {"obstacle near its far corner", K::obstacle, {0.999, 0.999}, false, true},
        {"photo zone far corner", K::photoZone, {1, 1}, false, false},
        {"silhouette without a mask", K::silhouette, {0.5, 0.02}, false, true},
        {"silhouette transparent side", K::silhouette, {0.05, 0.5}, true, false},
        {"silhouette above its shapes", K::silhouette, {0.5, 0.02}, true, true},
        {"custom picture transparent side", K::customImage, {0.05, 0.5}, true, false},
        {"custom picture body", K::customImage, {0.5, 0.5}, true, true},
        {"walking boar box", K::boarWalkSprite, {0.05, 0.5}, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TargetScoringEngine::covers(c.kind, c.point, customSource, c.gongInches,
                                              c.masked ? pictureMasks() : noMasks()),
                  c.covered)
            << c.what;
    }
}

// A custom picture of 400 × 200 with a transparent margin, in the 320 × 240 box: fitted to 320 × 160, 40 down.
class CustomRulesScoring : public ::testing::Test {
protected:
    CustomRulesScoring()
    {
        // The opaque part is 320 by 160 starting at (40, 20), so in fractions of the picture it
        // runs from 0.1 to 0.9 both ways.
        m_masks.insert(customSource, maskFromPng(bodyPng({400, 200}, QRect(40, 20, 320, 160))));
        // Bounds are left, top, right and bottom as fractions of the picture, not of the box. The
        // order matters because the first zone holding the point wins: X lies within Duża and
        // comes before it, so the middle scores 10 and not 4. Brzeg ends at 0.08, wholly in the
        // transparent margin, so it must never score.
        m_rules.zones = {zone("Ściana", CustomZoneRole::obstacle, 7, {0.7, 0.15, 0.85, 0.3}),
                         zone("Cywil", CustomZoneRole::noShoot, -5, {0.15, 0.15, 0.3, 0.3}),
                         zone("X", CustomZoneRole::score, 10, {0.4, 0.4, 0.6, 0.6}, CustomZoneShape::ellipse),
                         zone("Brzeg", CustomZoneRole::score, 9, {0.0, 0.4, 0.08, 0.6}),
                         zone("Duża", CustomZoneRole::score, 4, {0.35, 0.35, 0.65, 0.65})};
        m_rules.outsidePoints = 1;
    }

    static CustomTargetZone zone(const char *name, CustomZoneRole role, int points, CustomZoneBounds bounds,
                                 CustomZoneShape shape = CustomZoneShape::rectangle)
    {
        CustomTargetZone z;
        z.name = QString::fromUtf8(name);
        z.role = role;
        z.points = points;
        z.bounds = bounds;
        z.shape = shape;
        return z;
    }

    // The box point over a point of the picture.
    static QPointF onPicture(double u, double v) { return {u, (40 + 160 * v) / 240}; }

    // Reads the rules at the time of the call, so a test can change m_rules between two scores.
    ShotScoreResult score(QPointF point, TargetKind kind = TargetKind::customImage) const
    {
        return TargetScoringEngine::score(kind, point, m_rules, customSource, 8, m_masks);
    }

    TargetAlphaMaskCache m_masks;
    // GoogleTest builds a new fixture for each test, so changes made to the rules in one test do
    // not reach the next.
    CustomTargetRules m_rules;
};

TEST_F(CustomRulesScoring, zonesGiveTheirLabelsPointsAndFlags)
{
    // onPicture(0.5, 0.85) gives y = (40 + 136) / 240, about 0.733. The point (0.5, 0.1) is 24
    // units down, above the picture's top at 40, so it misses even though outside points are set:
    // those need an opaque pixel. A no-shoot zone keeps its -5 and counts as a hit, while the
    // obstacle zone's 7 points become 0 and it does not.
    const struct {
        const char *what;
        QPointF point;
        ShotScoreResult expected;
    } cases[] = {
        {"score zone", onPicture(0.5, 0.5), outcome(10, "X", true)},
        {"first zone in list order", onPicture(0.36, 0.36), outcome(4, "Duża", true)},
        {"no-shoot zone", onPicture(0.2, 0.2), outcome(-5, "NO-SHOOT / Cywil", true, true, false)},
        {"obstacle zone drops its points", onPicture(0.8, 0.2), outcome(0, "PRZESZKODA / Ściana", false, false, true)},
        {"zone on transparent pixels", onPicture(0.04, 0.5), miss},
        {"opaque outside every zone", onPicture(0.5, 0.85), outcome(1, "OBRZEŻE", true)},
        {"band above the fitted picture", {0.5, 0.1}, miss},
        {"off the box", {1.5, 0.5}, miss},
    };
    for (const auto &c : cases) {
        const ShotScoreResult got = score(c.point);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

TEST_F(CustomRulesScoring, outsidePointsDecideTheRestOfThePicture)
{
    // A negative value still makes a hit with the edge label. With no value at all the same opaque
    // pixel becomes a plain miss, and the zones go on scoring.
    m_rules.outsidePoints = -2;
    EXPECT_EQ(score(onPicture(0.5, 0.85)), outcome(-2, "OBRZEŻE", true));
    m_rules.outsidePoints.reset();
    EXPECT_EQ(score(onPicture(0.5, 0.85)), miss);
    EXPECT_EQ(score(onPicture(0.5, 0.5)), outcome(10, "X", true));
}

// Zones are placed on the picture, so rules score nothing until its mask is found. That differs
// from a custom picture without rules, which scores FOTO in the same state. In the second check
// the mask is in the cache, but with no source there is no key to look it up by.
TEST_F(CustomRulesScoring, rulesWithoutTheirMaskMissEverywhere)
{
    for (QPointF point : {onPicture(0.5, 0.5), onPicture(0.5, 0.85), QPointF(0, 0), QPointF(1, 1)}) {
        EXPECT_EQ(TargetScoringEngine::score(K::customImage, point, m_rules, customSource, 8, noMasks()), miss);
        EXPECT_EQ(TargetScoringEngine::score(K::customImage, point, m_rules, std::nullopt, 8, m_masks), miss);
    }
}

TEST_F(CustomRulesScoring, rulesOnOtherKindsAreIgnored)
{
    // This cache holds no silhouette mask, so the built-in shapes answer, and a result of centre
    // shows that the zones had no say.
    EXPECT_EQ(score({0.32, 0.5}, K::silhouette), centre);
    EXPECT_EQ(score({0.5, 0.5}, K::ipsc), outcome(5, "A", true));
}

TEST_F(CustomRulesScoring, coversIgnoresTheZones)
{
    // covers() takes no rules, only the picture's mask: an obstacle zone and the ground outside
    // the zones count alike, while transparent pixels and the band above the picture do not.
    const auto covers = [this](QPointF point) {
        return TargetScoringEngine::covers(K::customImage, point, customSource, 8, m_masks);
    };
    EXPECT_TRUE(covers(onPicture(0.8, 0.2)));  // obstacle zone
    EXPECT_TRUE(covers(onPicture(0.5, 0.85))); // outside every zone
    EXPECT_FALSE(covers(onPicture(0.04, 0.5)));
    EXPECT_FALSE(covers({0.5, 0.1}));
}

TEST(TargetScoringEngine, naturalSizesAndStyles)
{
    // The width follows from the design box: 290 × 450 / 570 = 228.947 for IPSC and 290 × 18.125 /
    // 30.75 = 170.935 for IDPA.
    EXPECT_EQ(TargetScoringEngine::naturalSize(K::ipsc), QSizeF(228.94736842105263, 290));
    EXPECT_EQ(TargetScoringEngine::naturalSize(K::idpa), QSizeF(170.9349593495935, 290));
    EXPECT_EQ(TargetScoringEngine::naturalSize(K::ts9Francuz), QSizeF(255, 300));
    EXPECT_EQ(TargetScoringEngine::naturalSize(K::boarWalkSprite), QSizeF(420, 210));
    EXPECT_EQ(TargetScoringEngine::naturalSize(K::customImage), QSizeF(320, 240));

    // Each paper style's natural size has its design box's aspect, so a shot maps to the same design point
    // whichever box it was measured in.
    for (TargetKind kind : allTargetKinds()) {
        const std::optional<PaperTargetStyle> style = TargetScoringEngine::paperStyle(kind);
        // The aspect rule is not asked of these. For TS-9 it would not hold: 255 / 300 is 0.85,
        // while 1062 / 1248 is about 0.851.
        if (!style || *style == PaperTargetStyle::ts9 || *style == PaperTargetStyle::gong
            || *style == PaperTargetStyle::plate)
            continue;
        const QSizeF natural = TargetScoringEngine::naturalSize(kind);
        const QSizeF design = TargetGeometry::size(*style);
        EXPECT_NEAR(natural.width() / natural.height(), design.width() / design.height(), 1e-12)
            << targetKindName(kind);
    }
    EXPECT_EQ(TargetScoringEngine::paperStyle(K::steel), PaperTargetStyle::gong);
    EXPECT_EQ(TargetScoringEngine::paperStyle(K::steelPlate), PaperTargetStyle::plate);
    EXPECT_EQ(TargetScoringEngine::paperStyle(K::photoZone), std::nullopt);
}

TEST(TargetScoringEngine, everyPictureKindNamesABundledPicture)
{
    int pictures = 0;
    for (TargetKind kind : allTargetKinds()) {
        // With no custom source the custom kind yields nothing, so the count takes in bundled
        // pictures only.
        const std::optional<QString> source = TargetScoringEngine::imageSource(kind, std::nullopt);
        if (!source)
            continue;
        ++pictures;
        const std::optional<QString> resource = bundledAssetPath(*source);
        // An assertion, not an expectation, because the next line dereferences the value.
        ASSERT_TRUE(resource.has_value()) << source->toStdString();
        EXPECT_TRUE(QFile::exists(*resource)) << source->toStdString();
    }
    EXPECT_EQ(pictures, 8);
    EXPECT_EQ(TargetScoringEngine::imageSource(K::customImage, customSource), customSource);
    EXPECT_EQ(TargetScoringEngine::imageSource(K::customImage, std::nullopt), std::nullopt);
    // A source passed for a kind that shows no picture is ignored.
    EXPECT_EQ(TargetScoringEngine::imageSource(K::photoZone, customSource), std::nullopt);
}

// The bundled pictures are drawn so that their bodies lie inside the shapes that score the kind before its mask is
// loaded: a shot on the picture is never a miss just because the mask came late.
TEST(TargetScoringEngine, bundledPictureBodiesLieInsideTheFallbackShapes)
{
    TargetAlphaMaskCache masks;
    for (TargetKind kind : allTargetKinds()) {
        const std::optional<QString> source = TargetScoringEngine::imageSource(kind, std::nullopt);
        if (!source)
            continue;
        // Loading is asynchronous, and the checks below need the mask, so the test waits for the
        // future and stops if it does not finish or reports a failure.
        const QFuture<void> loading = masks.load(*source);
        ASSERT_TRUE(finishes(loading));
        ASSERT_EQ(failureOf(loading), QString()) << source->toStdString();

        int onBody = 0;
        // Steps of 0.01 from 0 to 1 give 101 × 101 = 10201 points for each picture.
        for (int i = 0; i <= 100; ++i) {
            for (int j = 0; j <= 100; ++j) {
                const QPointF point(i / 100.0, j / 100.0);
                if (!TargetScoringEngine::covers(kind, point, std::nullopt, 8, masks))
                    continue;
                ++onBody;
                // The point was found on the body with the real mask but is scored with the empty
                // cache, as a shot would be before loading ends. Only the hit flag is compared,
                // since points may change once the mask is there: a car goes from 5 to 0.
                EXPECT_TRUE(TargetScoringEngine::score(kind, point, std::nullopt, std::nullopt, 8, noMasks()).hit)
                    << targetKindName(kind) << " at " << point.x() << "," << point.y();
            }
        }
        // Without enough body points the check inside the loop would hardly run and the test would
        // pass without proving anything.
        EXPECT_GT(onBody, 500) << targetKindName(kind);
        EXPECT_LT(onBody, 101 * 101) << targetKindName(kind);
    }
}

} // namespace
