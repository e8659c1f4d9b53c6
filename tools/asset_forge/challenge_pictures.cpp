// The challenges' backgrounds: the field course's wide panorama with its three station areas (steel on the left,
// the IPSC bays in the middle, the moving-target rails on the right), the steel cascade's berm and the memory
// test's dusk range. All opaque.
//
// The field picture is 3200 × 1200: a 16:9 scene shows a 1920 × 1080 crop of it from y = 120, at x = 0, 640 and
// 1280 for the three stations, so each area is drawn round the middle of its crop.

#include "asset_recipe.h"
#include "backdrop_kit.h"

#include <QPainter>

#include <cmath>

namespace velkor::forge {

namespace {

constexpr QSize fieldSize(3200, 1200);
constexpr QSize sceneSize(1920, 1080);

// Grass from the horizon down, hazier far away.
void ground(QPainter &p, QSizeF s, double horizon, const QColor &grass, const QColor &sky)
{
    const QRectF rect(0, horizon, s.width(), s.height() - horizon);
    p.fillRect(rect, verticalGradient(rect, {mix(grass, sky, 0.35), grass, shade(grass, -0.3)}));
}

// A sand berm across [x0, x1] whose crest lies at `crest` and foot at `foot`.
void berm(QPainter &p, double x0, double x1, double crest, double foot, const QColor &colour, uint32_t seed)
{
    QPainterPath path;
    path.moveTo(x0 - 40, foot);
    for (double x = x0 - 40; x <= x1 + 40; x += 20)
        path.lineTo(x, crest + 14 * valueNoise(x / 90.0, 0, seed) + (x < x0 + 60 ? (x0 + 60 - x) * 0.6 : 0)
                           + (x > x1 - 60 ? (x - x1 + 60) * 0.6 : 0));
    path.lineTo(x1 + 40, foot);
    path.closeSubpath();
    p.fillPath(path, verticalGradient(path.boundingRect(), {shade(colour, 0.12), colour, shade(colour, -0.2)}));
}

// A wooden wall of planks between two posts.
void woodWall(QPainter &p, const QRectF &rect, const QColor &wood)
{
    p.fillRect(rect, horizontalGradient(rect, {shade(wood, -0.1), wood, shade(wood, 0.08), shade(wood, -0.15)}));
    p.setPen(QPen(shade(wood, -0.35), 2));
    for (double y = rect.top() + 22; y < rect.bottom(); y += 22)
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    for (const double x : {rect.left(), rect.right() - 14})
        p.fillRect(QRectF(x, rect.top() - 12, 14, rect.height() + 12), shade(wood, -0.25));
}

void fieldPanorama(QPainter &p, QSizeF s)
{
    const double horizon = 560;
    const QColor sky(214, 226, 228);
    Dice dice(48);
    drawSky(p, s, horizon + 2, QColor(104, 150, 196), sky, 14, 48);
    drawSkyline(p, s, horizon - 80, horizon + 2, 44, mix(QColor(74, 98, 92), sky, 0.55), 48, false);
    drawSkyline(p, s, horizon - 44, horizon + 2, 38, mix(QColor(40, 68, 46), sky, 0.3), 55, true);
    ground(p, s, horizon, QColor(100, 128, 64), sky);

    // Station 1 (left): a steel bay on gravel before a sand berm.
    berm(p, 120, 1800, 470, 720, QColor(150, 126, 88), 3);
    const QRectF gravel(80, 700, 1760, 500);
    p.fillRect(gravel, verticalGradient(gravel, {QColor(170, 160, 138, 0), QColor(168, 156, 132), QColor(140, 130, 110)}));

    // Station 2 (middle): IPSC bays between wooden walls.
    berm(p, 1000, 2200, 480, 730, QColor(138, 118, 86), 9);
    for (const double x : {1040.0, 1460.0, 1900.0, 2140.0})
        woodWall(p, QRectF(x, 560, 60, 220), QColor(150, 112, 70));
    woodWall(p, QRectF(1100, 600, 360, 60), QColor(140, 104, 64));

    // Station 3 (right): a long berm with the moving-target track before it.
    berm(p, 1700, 3160, 460, 740, QColor(146, 124, 90), 17);
    const QRectF track(1500, 860, 1660, 40);
    p.fillRect(track, verticalGradient(track, {QColor(120, 110, 96), QColor(86, 80, 70)}));
    p.fillRect(QRectF(1500, 880, 1660, 6), QColor(60, 60, 58));

    // Trees between and beside the areas, far ones first.
    for (int i = 0; i < 26; ++i) {
        const double x = dice.uniform(0, s.width());
        const double base = horizon + dice.uniform(6, 40);
        drawTree(p, QPointF(x, base), dice.uniform(120, 220), dice.uniform() < 0.5 ? TreeKind::spruce
                                                                                     : TreeKind::pine,
                 QColor(44, 80, 44), dice, 0.35, sky);
    }
    for (const double x : {40.0, 980.0, 1560.0, 3150.0})
        drawTree(p, QPointF(x, 760), 380, TreeKind::broadleaf, QColor(48, 86, 44), dice, 0.05, sky);

    // The shooting boxes at the front of each area.
    for (const double x : {960.0, 1600.0, 2240.0}) {
        QPen line(QColor(236, 232, 220, 200), 6);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x - 160, 1110, 320, 70));
    }
    QImage *device = dynamic_cast<QImage *>(p.device());
    if (device)
        mottle(*device, 0.05, 120, 48);
    vignette(p, s, 60);
}

void cascadeRange(QPainter &p, QSizeF s)
{
    const double horizon = 0.44 * s.height();
    const QColor sky(220, 214, 196);
    drawSky(p, s, horizon + 2, QColor(118, 150, 186), sky, 8, 61);
    drawSkyline(p, s, horizon - 60, horizon + 2, 36, mix(QColor(62, 86, 70), sky, 0.4), 61, true);
    ground(p, s, horizon, QColor(112, 122, 70), sky);
    berm(p, -40, s.width() + 40, 0.36 * s.height(), 0.66 * s.height(), QColor(156, 128, 90), 62);
    const QRectF pad(0, 0.66 * s.height(), s.width(), 0.34 * s.height());
    p.fillRect(pad, verticalGradient(pad, {QColor(166, 154, 132), QColor(132, 122, 104)}));
    QImage *device = dynamic_cast<QImage *>(p.device());
    if (device)
        mottle(*device, 0.05, 100, 61);
    vignette(p, s, 70);
}

void memoryRange(QPainter &p, QSizeF s)
{
    const double horizon = 0.42 * s.height();
    const QColor sky(150, 120, 128);
    drawSky(p, s, horizon + 2, QColor(40, 48, 84), sky, 5, 73, QColor(230, 190, 190, 90));
    drawSkyline(p, s, horizon - 50, horizon + 2, 30, QColor(34, 40, 48), 73, true);
    ground(p, s, horizon, QColor(48, 60, 46), sky);
    const QRectF pad(0, 0.7 * s.height(), s.width(), 0.3 * s.height());
    p.fillRect(pad, verticalGradient(pad, {QColor(70, 70, 66), QColor(44, 44, 42)}));
    for (const double x : {0.12, 0.5, 0.88})
        glow(p, QPointF(x * s.width(), 0.2 * s.height()), 0.12 * s.width(), QColor(255, 214, 160, 60));
    vignette(p, s, 110);
}

} // namespace

std::vector<AssetRecipe> challengePictures()
{
    return {
        picture(QStringLiteral("assets/images/challenge-field-v1.png"), fieldSize, fieldPanorama, true),
        picture(QStringLiteral("assets/images/challenge-cascade-v1.png"), sceneSize, cascadeRange, true),
        picture(QStringLiteral("assets/images/challenge-memory-v1.png"), sceneSize, memoryRange, true),
    };
}

} // namespace velkor::forge
