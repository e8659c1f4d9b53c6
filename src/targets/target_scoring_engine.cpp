/*
 * Turns a point on a target into a score, without keeping state of its own. score() drops
 * non-finite points, looks up the picture mask and then takes the first branch that applies:
 * custom rules, mask, paper geometry, fixed shapes. covers() tries mask and paper geometry in the
 * same order but ends with the plain box. Both find the mask under the name imageSource() gives,
 * so the two agree on which picture a target has. In the shape functions the first matching zone
 * wins, so the order of the tests matters where zones overlap.
 */
#include "targets/target_scoring_engine.h"

#include <cmath>

namespace velkor {

namespace {

// The box a custom picture is laid out and masked in.
constexpr QSizeF customImageBox{320, 240};

// Closed on all four sides; the right and bottom edges are left + width and top + height as doubles, which puts
// some of them one unit in the last place off the short decimal (0.3 + 0.36 is 0.6599999999999999).
bool insideRect(QPointF p, double left, double top, double width, double height)
{
    return left <= p.x() && p.x() <= left + width && top <= p.y() && p.y() <= top + height;
}

// Measured in fractions of the box, so a circle here is an ellipse on a box that is not square: in
// the 188×346 silhouette, a radius of 0.18 reaches 33.84 units sideways and 62.28 up or down.
double normalizedDistance(QPointF p, QPointF centre)
{
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    return std::sqrt(dx * dx + dy * dy);
}

ShotScoreResult scoreSilhouette(QPointF p)
{
    // The head circle reaches above the body rectangle; the rectangle still bounds the target.
    if (!insideRect(p, 0.18, 0.03, 0.64, 0.80))
        return ShotScoreResult::miss();
    if (normalizedDistance(p, {0.5, 0.5}) <= 0.18)
        return ShotScoreResult::centre();
    // The two circles cannot overlap: their centres are 0.37 apart and their radii add up to 0.34.
    // The rectangle test above cuts the head circle at y = 0.03, so (0.5, 0.02) is a miss although
    // it is 0.11 from the head's centre.
    if (normalizedDistance(p, {0.5, 0.13}) <= 0.16)
        return ShotScoreResult::head();
    return ShotScoreResult::edge();
}

ShotScoreResult scoreKneelingThreat(QPointF p)
{
    // The centre must be tested first, since it overlaps other zones. (0.56, 0.28) is also in the
    // head circle and (0.35, 0.3) is also in the first edge rectangle, yet both score as centre.
    if (insideRect(p, 0.3, 0.27, 0.36, 0.35))
        return ShotScoreResult::centre();
    if (normalizedDistance(p, {0.56, 0.18}) <= 0.11)
        return ShotScoreResult::head();
    if (insideRect(p, 0.14, 0.12, 0.30, 0.27) || insideRect(p, 0.28, 0.54, 0.54, 0.34))
        return ShotScoreResult::edge();
    return ShotScoreResult::miss();
}

ShotScoreResult scoreNoShoot(QPointF p)
{
    return insideRect(p, 0.12, 0.02, 0.76, 0.94) ? ShotScoreResult::noShootBody() : ShotScoreResult::miss();
}

ShotScoreResult scorePhotoZone(QPointF p)
{
    // The box is closed here, so x = 1 still scores, while the box test in covers() leaves that
    // edge out.
    return insideRect(p, 0, 0, 1, 1) ? ShotScoreResult::photoZone() : ShotScoreResult::miss();
}

ShotScoreResult scoreBoar(QPointF p)
{
    // Three overlapping shapes form one zone, and a point in any of them is enough. (0.95, 0.43)
    // lies beyond the first rectangle, which ends at 0.86, but is 0.13 from the circle's centre
    // and so hits.
    if (insideRect(p, 0.08, 0.22, 0.78, 0.52) || normalizedDistance(p, {0.82, 0.43}) <= 0.17
        || insideRect(p, 0.18, 0.6, 0.62, 0.27))
        return ShotScoreResult::bodyHit();
    return ShotScoreResult::miss();
}

// Null when the kind has no picture and also when the cache has no mask for it; both callers treat
// the two cases alike and go on to their next branch.
const TargetAlphaMask *maskFor(TargetKind kind, const std::optional<QString> &customImageSource,
                               const TargetAlphaMaskCache &masks)
{
    const std::optional<QString> source = TargetScoringEngine::imageSource(kind, customImageSource);
    return source ? masks.find(*source) : nullptr;
}

ShotScoreResult scoreCustomRules(QPointF point, const CustomTargetRules &rules, const TargetAlphaMask *mask)
{
    // The mask comes before the zones, so a zone drawn partly outside the picture's body scores
    // only where the mask contains the point.
    if (mask == nullptr || !mask->contains(point, customImageBox))
        return ShotScoreResult::miss();
    // zoneAt() works on a point of the picture, not of the box, so the shot is converted first; a
    // point with no place on the picture is a miss.
    const std::optional<QPointF> imagePoint = mask->imagePoint(point, customImageBox);
    if (!imagePoint)
        return ShotScoreResult::miss();
    const std::optional<CustomTargetZone> zone = rules.zoneAt(*imagePoint);
    if (zone) {
        ShotScoreResult result;
        switch (zone->role) {
        case CustomZoneRole::score:
            result.points = zone->points;
            result.label = zone->name;
            result.hit = true;
            break;
        case CustomZoneRole::noShoot:
            result.points = zone->points;
            result.label = QStringLiteral("NO-SHOOT / ") + zone->name;
            result.hit = true;
            result.noShootZone = true;
            break;
        case CustomZoneRole::obstacle:
            // An obstacle stops the shot whatever points the zone was given.
            result.points = 0;
            result.label = QStringLiteral("PRZESZKODA / ") + zone->name;
            // Unlike the other two roles, this one leaves `hit` at the default of ShotScoreResult.
            result.obstacleZone = true;
            break;
        }
        return result;
    }
    // Asks whether a value is set, not whether it is above zero: outside points of 0 still give an
    // edge result worth 0, and only an unset value makes the rest of the picture a miss.
    if (rules.outsidePoints) {
        ShotScoreResult result = ShotScoreResult::edge();
        result.points = *rules.outsidePoints;
        return result;
    }
    return ShotScoreResult::miss();
}

// The mask alone decides between hit and miss here; the shapes merely grade a hit.
ShotScoreResult scoreOnMask(TargetKind kind, QPointF point, const TargetAlphaMask &mask)
{
    if (!mask.contains(point, TargetScoringEngine::naturalSize(kind)))
        return ShotScoreResult::miss();
    switch (kind) {
    case TargetKind::noShoot:
    case TargetKind::noShootSenior: return ShotScoreResult::noShootBody();
    case TargetKind::silhouette:
    case TargetKind::humanKnifeKneeling: {
        // The mask says the point is on the body, so the shape's miss becomes its lowest zone.
        const ShotScoreResult shaped =
            kind == TargetKind::silhouette ? scoreSilhouette(point) : scoreKneelingThreat(point);
        // With (0.9, 0.5) on the silhouette's mask, the shape reports a miss because its rectangle
        // ends at x = 0.82, and the shot becomes an edge hit.
        return shaped.hit ? shaped : ShotScoreResult::edge();
    }
    // Taken by the boar and vehicle pictures, and by a custom image that has no rules.
    default: return ShotScoreResult::bodyHit();
    }
}

} // namespace

// The proportions matter beyond layout: scoreOnMask() and covers() pass this size to the mask, and
// the preview fits its target box to it. A custom image must keep the same box as
// scoreCustomRules() uses, or scoring and covering would disagree.
QSizeF TargetScoringEngine::naturalSize(TargetKind kind)
{
    switch (kind) {
    // The height is fixed and the width follows from the proportions: 290 × 450 / 570 is about
    // 228.9.
    case TargetKind::ipsc: return {290.0 * 450.0 / 570.0, 290};
    case TargetKind::idpa: return {290.0 * 18.125 / 30.75, 290};
    case TargetKind::precisionRings:
    case TargetKind::ts2: return {260, 260};
    case TargetKind::ts9Francuz: return {255, 300};
    case TargetKind::steel: return {210, 290};
    case TargetKind::steelPlate:
    case TargetKind::photoZone: return {170, 250};
    case TargetKind::noShoot: return {188, 376};
    case TargetKind::silhouette:
    case TargetKind::noShootSenior: return {188, 346};
    case TargetKind::humanKnifeKneeling: return {330, 264};
    case TargetKind::obstacle: return {230, 260};
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d: return {420, 238};
    case TargetKind::boarWalkSprite: return {420, 210};
    case TargetKind::vehicleSide: return {520, 285};
    case TargetKind::vehicleFront: return {340, 260};
    case TargetKind::customImage: return customImageBox;
    }
    return customImageBox;
}

// The returned string is also the key of the mask: the preview loads the mask by it and maskFor()
// looks it up by it, so a path changed in one place only would leave the mask unfound. A custom
// image without a source yields nothing, as does boarWalkSprite, which therefore scores by the
// boar shapes.
std::optional<QString> TargetScoringEngine::imageSource(TargetKind kind,
                                                        const std::optional<QString> &customImageSource)
{
    switch (kind) {
    case TargetKind::noShoot: return QStringLiteral("assets/images/targets/no-shoot-civilian.png");
    case TargetKind::noShootSenior: return QStringLiteral("assets/images/targets/no-shoot-senior.png");
    case TargetKind::silhouette: return QStringLiteral("assets/images/targets/human-threat.png");
    case TargetKind::humanKnifeKneeling: return QStringLiteral("assets/images/targets/human-knife-kneeling.png");
    case TargetKind::vehicleSide: return QStringLiteral("assets/images/targets/car-side.png");
    case TargetKind::vehicleFront: return QStringLiteral("assets/images/targets/car-front.png");
    case TargetKind::boarCutout: return QStringLiteral("assets/images/animals/boar-cutout.png");
    case TargetKind::boarPseudo3d: return QStringLiteral("assets/images/animals/boar-pseudo3d.png");
    case TargetKind::customImage: return customImageSource;
    default: return std::nullopt;
    }
}

// None of the kinds listed here has a picture in imageSource(), so a mask never takes precedence
// over their geometry.
std::optional<PaperTargetStyle> TargetScoringEngine::paperStyle(TargetKind kind)
{
    switch (kind) {
    case TargetKind::ipsc: return PaperTargetStyle::ipsc;
    case TargetKind::idpa: return PaperTargetStyle::idpa;
    case TargetKind::precisionRings: return PaperTargetStyle::precision;
    case TargetKind::ts2: return PaperTargetStyle::ts2;
    case TargetKind::ts9Francuz: return PaperTargetStyle::ts9;
    case TargetKind::steel: return PaperTargetStyle::gong;
    case TargetKind::steelPlate: return PaperTargetStyle::plate;
    default: return std::nullopt;
    }
}

ShotScoreResult TargetScoringEngine::score(TargetKind kind, QPointF point,
                                           const std::optional<CustomTargetRules> &customRules,
                                           const std::optional<QString> &customImageSource, double gongDiameterInches,
                                           const TargetAlphaMaskCache &masks)
{
    // The shapes, masks and geometry below thus receive finite coordinates only; infinity and NaN
    // end here as a miss.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return ShotScoreResult::miss();

    const TargetAlphaMask *mask = maskFor(kind, customImageSource, masks);

    // Zones are drawn on the picture, so without its mask a custom target has nothing to score against.
    if (kind == TargetKind::customImage && customRules)
        return scoreCustomRules(point, *customRules, mask);

    if (mask != nullptr)
        return scoreOnMask(kind, point, *mask);

    if (const std::optional<PaperTargetStyle> style = paperStyle(kind)) {
        const GeometryScore geometric = TargetGeometry(*style, gongDiameterInches).score(point);
        return {geometric.points, geometric.name, geometric.hit, false, false};
    }

    switch (kind) {
    case TargetKind::noShoot:
    case TargetKind::noShootSenior: return scoreNoShoot(point);
    case TargetKind::silhouette: return scoreSilhouette(point);
    case TargetKind::humanKnifeKneeling: return scoreKneelingThreat(point);
    // There is no bounds test: any finite point, even one outside the box, gets the obstacle
    // result. Whether the point is on the obstacle is for covers() to tell.
    case TargetKind::obstacle: return ShotScoreResult::obstacleKind();
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d:
    case TargetKind::boarWalkSprite: return scoreBoar(point);
    case TargetKind::photoZone:
    case TargetKind::vehicleSide:
    case TargetKind::vehicleFront:
    // The whole box scores as one zone. Vehicles come here while their mask is not in the cache,
    // and a custom image when it has neither rules nor a mask.
    case TargetKind::customImage: return scorePhotoZone(point);
    default: return ShotScoreResult::miss();
    }
}

bool TargetScoringEngine::covers(TargetKind kind, QPointF point, const std::optional<QString> &customImageSource,
                                 double gongDiameterInches, const TargetAlphaMaskCache &masks)
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    if (const TargetAlphaMask *mask = maskFor(kind, customImageSource, masks))
        return mask->contains(point, naturalSize(kind));
    if (const std::optional<PaperTargetStyle> style = paperStyle(kind)) {
        const TargetGeometry geometry(*style, gongDiameterInches);
        // outlineContains() expects the geometry's own coordinates, so the box fraction is
        // converted first; score() hands its fraction to the geometry directly.
        return geometry.outlineContains(geometry.point(point));
    }
    return point.x() >= 0 && point.x() < 1 && point.y() >= 0 && point.y() < 1;
}

} // namespace velkor
