/*
 * Draws one target body of a given kind into a rectangle and reports the layout size and overhang
 * that go with it. A paint call looks up the kind's natural box, scales the painter so that this
 * box fills the caller's rectangle, draws the stand if one is wanted, and then the body in natural
 * units. Bodies come from dedicated painters, from bundled pictures or from the user's file, with
 * decoded and derived pictures obtained through a picture cache. The box, overhang and painting
 * routines repeat some of the same decisions, so a change to one kind usually touches several of
 * them.
 */
#include "targets/target_kind_painting.h"

#include "platform/app_palette.h"
#include "platform/color_matrix_filter.h"
#include "platform/image_blur.h"
#include "targets/mounted_target_painter.h"
#include "targets/obstacle_target_painter.h"
#include "targets/paper_target_painter.h"
#include "targets/target_picture.h"
#include "targets/target_picture_cache.h"
#include "targets/target_scoring_engine.h"
#include "targets/ts9_francuz_target_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velkor {

namespace {


// The TS-9 sheet is stretched to 255 × 300. Its drop shadow: offset (2, 3), blur 4 (a Gaussian of sigma
// 0.58 × 4 + 0.5), rendered at two pixels per layout unit.
constexpr QSizeF ts9SheetBox{255, 300};
constexpr QPointF ts9ShadowOffset{2, 3};
constexpr double ts9ShadowSigma = 4 * 0.57735 + 0.5;
// Three sigmas, about 8.43 units, beyond which a Gaussian has practically faded out. The shadow
// image, its placement and the reported overhang all use this one value, so they stay in step.
constexpr double ts9ShadowReach = 3 * ts9ShadowSigma;
const QColor ts9ShadowColor = QColor(0, 0, 0, 70);
constexpr double ts9ShadowScale = 2;

// The sheet box moved by the shadow offset and widened by the blur's reach: about (-6.43, -5.43),
// 271.86 × 316.86 units.
QRectF ts9ShadowRect()
{
    return QRectF(QPointF(0, 0), ts9SheetBox)
        .translated(ts9ShadowOffset)
        .adjusted(-ts9ShadowReach, -ts9ShadowReach, ts9ShadowReach, ts9ShadowReach);
}

// Below the ground line the stand's feet and their blurred shadows reach a little further: the foot is 0.035 of
// the box width high, the shadow 0.055 wide about a centre 2 units lower, softened by a blur of sigma 3.
QMarginsF standOverhang(QSizeF box)
{
    // The ground line is a fraction of the box height. Below it come the shadow's centre (2), its
    // half height (0.0275 of the width) and 10 for the blur, just over three sigmas of 3. A box
    // 260 wide needs 19.15 units below the ground line.
    const double below = (MountedTargetPainter::groundLine - 1) * box.height() + 2 + 0.0275 * box.width() + 10;
    return QMarginsF(0, 0, 0, below);
}

// Takes the larger margin on each side, not the sum, because both overhangs are measured from the
// same box and overlap.
QMarginsF unite(QMarginsF a, QMarginsF b)
{
    return QMarginsF(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                     std::max(a.bottom(), b.bottom()));
}

// The keys name no size or colour because both derived pictures depend only on one fixed asset and
// constants here. A derivative that varied with the target or its box would need that in its key.
const QString ts9TintedKey = QStringLiteral("ts9/tinted");
const QString ts9ShadowKey = QStringLiteral("ts9/shadow");

void drawFitted(QPainter &painter, const QImage &picture, QSizeF box)
{
    // A null picture has no size to fit, so the box is left blank.
    if (picture.isNull())
        return;
    const QRectF target = fittedPictureRect(picture.size(), QRectF(QPointF(0, 0), box), PictureFit::contain);
    painter.drawImage(target, picture);
}

QImage ts9Tinted(const QImage &picture)
{
    // The tint multiplies each colour channel by the paper colour #F2ECD9.
    const ColorMatrixFilter tint(ColorMatrixFilter::Matrix{
        0xF2 / 255.0, 0, 0, 0, 0, //
        0, 0xEC / 255.0, 0, 0, 0, //
        0, 0, 0xD9 / 255.0, 0, 0, //
        0, 0, 0, 1, 0,            //
    });
    // White paper becomes (242, 236, 217). The last row leaves alpha alone, so the cut-out outline
    // survives the tint.
    return tint.apply(picture);
}

// The shadow follows the picture's own outline; it covers ts9ShadowRect() of the box.
QImage ts9Shadow(const QImage &picture)
{
    const QSizeF box = ts9SheetBox;
    const QRectF rect = ts9ShadowRect();
    // At two pixels per unit the image is 544 × 634 pixels after rounding.
    QImage shadow((rect.size() * ts9ShadowScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter canvas(&shadow);
        canvas.scale(ts9ShadowScale, ts9ShadowScale);
        // Only the blur margin is added here. The shadow offset is already part of
        // ts9ShadowRect(), where the result is drawn; adding it here too would shift the shadow
        // twice.
        canvas.translate(ts9ShadowReach, ts9ShadowReach);
        canvas.drawImage(QRectF(QPointF(0, 0), box), picture);
        // SourceIn keeps the fill only where the picture has alpha, turning it into a flat
        // silhouette in the shadow colour.
        canvas.setCompositionMode(QPainter::CompositionMode_SourceIn);
        canvas.fillRect(QRectF(QPointF(0, 0), box), ts9ShadowColor);
    }
    // The blur works in image pixels, so sigma grows with the render scale; otherwise changing the
    // scale would change the softness.
    return gaussianBlur(shadow, ts9ShadowSigma * ts9ShadowScale);
}

void paintTs9(QPainter &painter, QSizeF box, TargetPictureCache &pictures)
{
    const QImage picture = pictures.picture(QString::fromLatin1(ts9SheetAsset));
    if (picture.isNull()) {
        // Without the picture the sheet is drawn by hand, and the cached shadow, which needs the
        // picture's outline, is left out.
        Ts9FrancuzTargetPainter().paint(painter, box);
        return;
    }
    // The shadow goes first so that the sheet covers its middle. Its rectangle is fixed to
    // ts9SheetBox, which is also the natural box that paintTargetKind passes in.
    painter.drawImage(ts9ShadowRect(), pictures.prepared(ts9ShadowKey, [&] { return ts9Shadow(picture); }));
    painter.drawImage(QRectF(QPointF(0, 0), box), pictures.prepared(ts9TintedKey, [&] { return ts9Tinted(picture); }));
}

void paintBoarWalk(QPainter &painter, QSizeF box, int frame, TargetPictureCache &pictures)
{
    // The ground shadow, a pill at (38, 186) of 344 × 18 in the 420 × 210 box. It is drawn before
    // the sheet is looked up, so it appears even when the sheet cannot be read.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 87));
    painter.drawRoundedRect(QRectF(38, box.height() - 6 - 18, box.width() - 76, 18), 9, 9);

    const QImage sheet = pictures.picture(targetKindAsset(TargetKind::boarWalkSprite));
    if (sheet.isNull())
        return;
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 3,
    // and 5 becomes 1.
    frame = ((frame % boarWalkFrameCount) + boarWalkFrameCount) % boarWalkFrameCount;
    // The sheet scaled to the box height, seen through an opening one frame wide; the opening slides from the
    // sheet's left end (frame 0) to its right end (frame 3).
    const double scale = box.height() / sheet.height();
    const double openingWidth = sheet.width() * scale / boarWalkFrameCount;
    // Divided as a double, so a sheet whose width is not a multiple of four still splits into
    // equal frames. A 1200 × 300 sheet has frames 300 wide, shown 210 wide at x = 105 in the 420 ×
    // 210 box.
    const double sourceFrameWidth = double(sheet.width()) / boarWalkFrameCount;
    const QRectF source(frame * sourceFrameWidth, 0, sourceFrameWidth, sheet.height());
    const QRectF target((box.width() - openingWidth) / 2, 0, openingWidth, box.height());
    painter.save();
    // Cuts off a frame wider than the box, while intersecting keeps any clip the host has set.
    painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    painter.drawImage(target, sheet, source);
    painter.restore();
}

void paintCustomImage(QPainter &painter, QSizeF box, const TargetTypeDefinition &targetType,
                      TargetPictureCache &pictures)
{
    // A missing or blank path draws nothing, whereas a path that yields no picture gets the
    // broken-image symbol. The trimming must match targetKindBox, which picks the box size by the
    // same test.
    const QString path = targetType.imageSource ? targetType.imageSource->trimmed() : QString();
    if (path.isEmpty())
        return;
    const QImage picture = pictures.picture(path);
    if (picture.isNull()) {
        const double s = brokenImageSymbolSize;
        paintBrokenImageSymbol(painter, QRectF(box.width() / 2 - s / 2, box.height() / 2 - s / 2, s, s),
                               AppPalette::accent);
        return;
    }
    drawFitted(painter, picture, box);
}

// The body in its own box, (0, 0) at the box's top left corner.
void paintBody(QPainter &painter, QSizeF box, const TargetTypeDefinition &targetType, const GongDefinition &gong,
               const TargetKindPaintOptions &options, TargetPictureCache &pictures)
{
    // There is no default, so a compiler with switch warnings enabled can point out a kind that
    // has no case here.
    switch (targetType.kind) {
    case TargetKind::ipsc:
        IpscTargetPainter.paint(painter, box);
        return;
    case TargetKind::idpa:
        IdpaTargetPainter.paint(painter, box);
        return;
    case TargetKind::precisionRings:
        PrecisionRingTargetPainter.paint(painter, box);
        return;
    case TargetKind::ts2:
        Ts2TargetPainter.paint(painter, box);
        return;
    case TargetKind::steelPlate:
        SteelPlateTargetPainter.paint(painter, box);
        return;
    case TargetKind::steel:
        // The only body whose look depends on the gong.
        PaperTargetPainter(PaperTargetStyle::gong, gong.diameterInches).paint(painter, box);
        return;
    case TargetKind::obstacle:
        ObstacleTargetPainter().paint(painter, box);
        return;
    case TargetKind::ts9Francuz:
        paintTs9(painter, box, pictures);
        return;
    // These kinds differ only in their picture, so each needs an entry in targetKindAsset.
    case TargetKind::noShoot:
    case TargetKind::silhouette:
    case TargetKind::humanKnifeKneeling:
    case TargetKind::noShootSenior:
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d:
    case TargetKind::vehicleSide:
    case TargetKind::vehicleFront:
        drawFitted(painter, pictures.picture(targetKindAsset(targetType.kind)), box);
        return;
    case TargetKind::boarWalkSprite:
        paintBoarWalk(painter, box, options.spriteFrame, pictures);
        return;
    case TargetKind::customImage:
        paintCustomImage(painter, box, targetType, pictures);
        return;
    // paintTargetKind returns before reaching this, as the photo zone's box is empty.
    case TargetKind::photoZone:
        return;
    }
}

} // namespace

// Both the painting and the overhang ask this, so a stand is drawn exactly for the kinds that
// reserve room for it. A new kind has no stand until it is listed.
bool isMountedTargetKind(TargetKind kind)
{
    switch (kind) {
    case TargetKind::ipsc:
    case TargetKind::idpa:
    case TargetKind::precisionRings:
    case TargetKind::ts2:
    case TargetKind::ts9Francuz:
        return true;
    default:
        return false;
    }
}

int boarWalkFrameAt(qint64 elapsedMs)
{
    if (elapsedMs < 0)
        return 0;
    // Frame 0 lasts from 0 to 169 ms, frame 1 starts at 170, and the cycle repeats at 680. The
    // remainder is taken in 64 bits before narrowing, so long times do not overflow the int.
    return int((elapsedMs / boarWalkFrameIntervalMs) % boarWalkFrameCount);
}

// These sizes are the coordinate system the bodies are drawn in, not the final size, so changing
// one also changes the proportions of anything drawn at fixed offsets.
QSizeF targetKindBox(const TargetTypeDefinition &targetType)
{
    switch (targetType.kind) {
    case TargetKind::ipsc:
    case TargetKind::idpa:
        return TargetScoringEngine::naturalSize(targetType.kind);
    case TargetKind::precisionRings:
    case TargetKind::ts2:
        return {260, 260};
    case TargetKind::ts9Francuz:
        return ts9SheetBox;
    case TargetKind::steel:
        return {210, 290};
    case TargetKind::steelPlate:
        return {170, 250};
    case TargetKind::noShoot:
        return {188, 376};
    case TargetKind::silhouette:
    case TargetKind::noShootSenior:
        return {188, 346};
    case TargetKind::humanKnifeKneeling:
        return {330, 264};
    case TargetKind::obstacle:
        return {230, 260};
    case TargetKind::photoZone:
        return {0, 0};
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d:
        return {420, 238};
    case TargetKind::vehicleSide:
        return {520, 285};
    case TargetKind::vehicleFront:
        return {340, 260};
    case TargetKind::boarWalkSprite:
        return {420, 210};
    case TargetKind::customImage:
        if (targetType.imageSource && !targetType.imageSource->trimmed().isEmpty())
            return {320, 240};
        return {220, 220};
    }
    // A default QSizeF is invalid and counts as empty, so a value outside the enumeration paints
    // nothing.
    return {};
}

QMarginsF targetKindOverhang(const TargetTypeDefinition &targetType, bool stand)
{
    // For the TS-9 sheet the margins are about 6.43 left, 5.43 top, 10.43 right and 11.43 bottom,
    // since the offset moves the shadow right and down. A stand can only enlarge the bottom one. A
    // host that scales the box must scale these margins alike.
    QMarginsF overhang;
    if (targetType.kind == TargetKind::ts9Francuz)
        overhang = QMarginsF(ts9ShadowReach - ts9ShadowOffset.x(), ts9ShadowReach - ts9ShadowOffset.y(),
                             ts9ShadowReach + ts9ShadowOffset.x(), ts9ShadowReach + ts9ShadowOffset.y());
    if (stand && isMountedTargetKind(targetType.kind))
        overhang = unite(overhang, standOverhang(targetKindBox(targetType)));
    return overhang;
}

TargetTypeDefinition targetTypeOfKind(TargetKind kind)
{
    TargetTypeDefinition type;
    type.kind = kind;
    return type;
}

QString targetKindAsset(TargetKind kind)
{
    switch (kind) {
    case TargetKind::noShoot:
        return QStringLiteral("assets/images/targets/no-shoot-civilian.png");
    case TargetKind::silhouette:
        return QStringLiteral("assets/images/targets/human-threat.png");
    case TargetKind::humanKnifeKneeling:
        return QStringLiteral("assets/images/targets/human-knife-kneeling.png");
    case TargetKind::noShootSenior:
        return QStringLiteral("assets/images/targets/no-shoot-senior.png");
    case TargetKind::boarCutout:
        return QStringLiteral("assets/images/animals/boar-cutout.png");
    case TargetKind::boarPseudo3d:
        return QStringLiteral("assets/images/animals/boar-pseudo3d.png");
    case TargetKind::vehicleSide:
        return QStringLiteral("assets/images/targets/car-side.png");
    case TargetKind::vehicleFront:
        return QStringLiteral("assets/images/targets/car-front.png");
    case TargetKind::boarWalkSprite:
        return QString::fromLatin1(boarWalkSheetAsset);
    case TargetKind::ts9Francuz:
        return QString::fromLatin1(ts9SheetAsset);
    default:
        return {};
    }
}

void paintTargetKind(QPainter &painter, QRectF box, const TargetTypeDefinition &targetType, const GongDefinition &gong,
                     const TargetKindPaintOptions &options)
{
    const QSizeF natural = targetKindBox(targetType);
    // Also guards the divisions below against a zero width or height.
    if (natural.isEmpty() || box.isEmpty())
        return;
    TargetPictureCache &pictures = options.pictures ? *options.pictures : TargetPictureCache::shared();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(box.topLeft());
    // The axes scale separately, so a box of other proportions stretches the target: 260 × 260
    // painted into 130 × 65 uses factors 0.5 and 0.25.
    painter.scale(box.width() / natural.width(), box.height() / natural.height());
    // The stand comes first so that the body covers the posts behind it.
    if (options.stand && isMountedTargetKind(targetType.kind))
        MountedTargetPainter().paint(painter, natural);
    paintBody(painter, natural, targetType, gong, options, pictures);
    painter.restore();
}

void paintBrokenImageSymbol(QPainter &painter, QRectF rect, QColor colour)
{
    // The scale comes from the width alone, so the rectangle should be square. At a side of 48 one
    // grid unit is 2 and the pen is 4 wide.
    const double u = rect.width() / 24; // drawn on a 24-unit grid
    const auto at = [&](double x, double y) { return rect.topLeft() + QPointF(x * u, y * u); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2 * u);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Keeps the painter's current brush from filling the two outlines.
    painter.setBrush(Qt::NoBrush);
    // Upper half of the frame, torn along a zigzag.
    QPainterPath upper(at(4, 12));
    upper.lineTo(at(4, 4));
    upper.lineTo(at(20, 4));
    upper.lineTo(at(20, 10));
    upper.lineTo(at(16, 13));
    upper.lineTo(at(12, 10));
    upper.lineTo(at(8, 13));
    // The tear ends on the left edge already drawn from (4, 12) to (4, 4), so this path needs no
    // closing.
    upper.lineTo(at(4, 10));
    painter.drawPath(upper);
    // Lower half, shifted down a little.
    QPainterPath lower(at(4, 14));
    lower.lineTo(at(8, 17));
    lower.lineTo(at(12, 14));
    lower.lineTo(at(16, 17));
    lower.lineTo(at(20, 14));
    lower.lineTo(at(20, 20));
    lower.lineTo(at(4, 20));
    lower.closeSubpath();
    painter.drawPath(lower);
    // The dot is filled without an outline, so the wide pen does not enlarge it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(at(8.5, 7.5), 1.5 * u, 1.5 * u);
    painter.restore();
}

} // namespace velkor
