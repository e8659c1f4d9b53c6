// The forest patrol's pictures: the backdrop whose distant forest the scene blurs behind its path, the two ground
// textures that repeat under the walking camera (forest floor and the path's soil), and the three cover cut-outs
// (pine, birch, shrub) that opponents step out from.
//
// The scene tiles both ground textures every 4 m in both directions, so they must join seamlessly at opposite
// edges: they are built from noise whose lattice wraps and from marks drawn once more across each edge. The scene
// trims the trees' lowest 5.5 % (their roots) and fades the cut into the ground, so the trunk meets the ground at
// 94.5 % of a tree's opaque height and only the spreading roots lie below.
#include "asset_recipe.h"
#include "backdrop_kit.h"
#include "paint_kit.h"
#include "tiled_ground.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {

using std::numbers::pi;

double latticeHash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise whose lattice repeats every `period` cells, so a picture made of it over whole periods tiles.
double tiledNoise(double x, double y, int period, uint32_t seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto at = [&](int i, int j) {
        return latticeHash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Noise over the unit square in octaves of 4, 8, 16 and 32 cells, 0..1, tiling at the square's edges.
double tiledFractal(double u, double v, uint32_t seed)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int period = 4; period <= 32; period *= 2) {
        sum += amplitude * tiledNoise(u * period, v * period, period, seed + uint32_t(period));
        weight += amplitude;
        amplitude *= 0.55;
    }
    return sum / weight;
}

} // namespace

QImage tiledGround(int pixels, const QColor &dark, const QColor &light, uint32_t seed,
                   const std::function<void(QPainter &, double size, Dice &)> &marks)
{
    QImage image(pixels, pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const double u = (x + 0.5) / pixels, v = (y + 0.5) / pixels;
            const double n = tiledFractal(u, v, seed);
            const double grain = latticeHash(x, y, seed + 99) - 0.5;
            const QColor c = mix(dark, light, std::clamp(1.6 * (n - 0.5) + 0.5 + 0.18 * grain, 0.0, 1.0));
            row[x] = c.rgb();
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Dice dice(seed); // the same marks in every copy
            painter.save();
            painter.translate(dx * pixels, dy * pixels);
            marks(painter, pixels, dice);
            painter.restore();
        }
    return image;
}

namespace {

void forestFloorMarks(QPainter &p, double size, Dice &dice)
{
    p.setPen(Qt::NoPen);
    // Moss cushions.
    for (int i = 0; i < 26; ++i) {
        const QPointF c(dice.uniform(0, size), dice.uniform(0, size));
        QPainterPath moss;
        moss.addEllipse(c, dice.uniform(14, 40), dice.uniform(10, 26));
        p.fillPath(moss, withAlpha(mix(QColor(74, 104, 46), QColor(104, 126, 60), dice.uniform()), 110));
    }
    // Fallen leaves and cones.
    for (int i = 0; i < 90; ++i) {
        const QPointF c(dice.uniform(0, size), dice.uniform(0, size));
        p.save();
        p.translate(c);
        p.rotate(dice.uniform(0, 180));
        const bool cone = dice.uniform() < 0.15;
        const QColor colour = cone ? QColor(92, 64, 40) : mix(QColor(150, 100, 46), QColor(186, 150, 70), dice.uniform());
        QPainterPath leaf;
        leaf.addEllipse(QPointF(0, 0), cone ? 7 : dice.uniform(5, 9), cone ? 4 : dice.uniform(2.5, 4));
        p.fillPath(leaf, withAlpha(colour, 200));
        p.restore();
    }
    // Needles and twigs.
    for (int i = 0; i < 420; ++i) {
        const QPointF a(dice.uniform(0, size), dice.uniform(0, size));
        const double angle = dice.uniform(0, 2 * pi);
        const double length = i < 400 ? dice.uniform(6, 14) : dice.uniform(30, 70);
        const QColor colour = mix(QColor(112, 78, 44), QColor(170, 128, 74), dice.uniform());
        p.setPen(QPen(withAlpha(colour, i < 400 ? 170 : 220), i < 400 ? 1.1 : 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, a + length * QPointF(std::cos(angle), std::sin(angle)));
    }
}

void soilMarks(QPainter &p, double size, Dice &dice)
{
    // Two worn tracks along the path (the texture's v runs along it), wavering with the same period as the tile.
    for (double centre : {0.3, 0.7}) {
        QPainterPath track;
        const int steps = 32;
        for (int k = 0; k <= steps; ++k) {
            const double v = double(k) / steps;
            const double x = (centre + 0.03 * std::sin(2 * pi * v) + 0.015 * std::sin(6 * pi * v)) * size;
            if (k == 0)
                track.moveTo(x, v * size);
            else
                track.lineTo(x, v * size);
        }
        p.setPen(QPen(QColor(96, 74, 54, 70), size * 0.1, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(track);
    }
    p.setPen(Qt::NoPen);
    // Pebbles, a few roots crossing, scattered needles.
    for (int i = 0; i < 140; ++i) {
        const QPointF c(dice.uniform(0, size), dice.uniform(0, size));
        const double r = dice.uniform(2, 7);
        QPainterPath pebble;
        pebble.addEllipse(c, r * dice.uniform(1, 1.5), r);
        fillLit(p, pebble, mix(QColor(128, 118, 104), QColor(176, 166, 148), dice.uniform()), 0.25);
    }
    for (int i = 0; i < 4; ++i) {
        const QPointF a(dice.uniform(0, size), dice.uniform(0, size));
        const QPointF b = a + QPointF(dice.uniform(90, 200), dice.uniform(-30, 30));
        strokeLimb(p, {a, (a + b) / 2 + QPointF(0, dice.uniform(-12, 12)), b}, dice.uniform(5, 9), QColor(92, 66, 44));
    }
    for (int i = 0; i < 160; ++i) {
        const QPointF a(dice.uniform(0, size), dice.uniform(0, size));
        const double angle = dice.uniform(0, 2 * pi);
        p.setPen(QPen(QColor(126, 90, 54, 150), 1.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, a + dice.uniform(6, 12) * QPointF(std::cos(angle), std::sin(angle)));
    }
}


// Roots spreading from the trunk's foot at `ground` down to the picture's bottom `bottom`.
void drawRoots(QPainter &p, QPointF ground, double trunkWidth, double bottom, const QColor &bark, Dice &dice)
{
    const double depth = bottom - ground.y();
    for (int i = 0; i < 7; ++i) {
        const double side = i % 2 ? 1 : -1;
        const double reach = trunkWidth * dice.uniform(0.6, 1.7);
        const QPointF start = ground + QPointF(side * trunkWidth * dice.uniform(0.1, 0.4), -depth * 0.2);
        const QPointF end(ground.x() + side * reach, ground.y() + depth * dice.uniform(0.55, 0.95));
        strokeLimb(p, {start, (start + end) / 2 + QPointF(side * trunkWidth * 0.25, 0), end},
                   trunkWidth * dice.uniform(0.18, 0.32), shade(bark, dice.uniform(-0.2, 0.05)));
    }
    QPainterPath flare;
    flare.moveTo(ground + QPointF(-trunkWidth * 0.75, depth * 0.35));
    flare.quadTo(ground + QPointF(-trunkWidth * 0.5, -depth * 0.4), ground + QPointF(-trunkWidth * 0.45, -depth));
    flare.lineTo(ground + QPointF(trunkWidth * 0.45, -depth));
    flare.quadTo(ground + QPointF(trunkWidth * 0.5, -depth * 0.4), ground + QPointF(trunkWidth * 0.75, depth * 0.35));
    flare.closeSubpath();
    fillLit(p, flare, bark, 0.2);
}

// A Scots pine: a long bare trunk, orange higher up, and a flat-topped crown of needle clusters.
void drawPine(QPainter &p, QSizeF s)
{
    Dice dice(61);
    const double w = s.width(), h = s.height();
    const double ground = 0.945 * (h - 4) + 2; // the opaque part runs from 2 to h - 2
    const double cx = w * 0.5;
    const double foot = w * 0.15;
    QPainterPath trunk = polygon({QPointF(cx - foot / 2, ground), QPointF(cx + foot / 2, ground),
                                  QPointF(cx + foot * 0.22, h * 0.12), QPointF(cx - foot * 0.22, h * 0.12)});
    QLinearGradient bark(QPointF(0, ground), QPointF(0, h * 0.12));
    bark.setColorAt(0, QColor(78, 60, 48));
    bark.setColorAt(0.45, QColor(120, 82, 56));
    bark.setColorAt(1, QColor(196, 120, 70));
    p.fillPath(trunk, bark);
    p.setPen(QPen(QColor(50, 38, 30, 120), 2));
    for (int i = 0; i < 70; ++i) {
        const double y = dice.uniform(h * 0.4, ground - 4);
        const double half = foot / 2 * (0.44 + 0.56 * (y - h * 0.12) / (ground - h * 0.12));
        const double x = cx + dice.uniform(-0.8, 0.8) * half;
        p.drawLine(QPointF(x, y), QPointF(x + dice.uniform(-3, 3), y + dice.uniform(8, 22)));
    }
    p.setPen(Qt::NoPen);
    drawRoots(p, QPointF(cx, ground), foot, h - 2, QColor(84, 64, 50), dice);
    // Dead branch stubs low down, live branches up into the crown.
    for (int i = 0; i < 6; ++i) {
        const double y = h * dice.uniform(0.42, 0.7);
        const double side = i % 2 ? 1 : -1;
        strokeLimb(p, {QPointF(cx, y), QPointF(cx + side * w * dice.uniform(0.06, 0.12), y - h * 0.02)}, 4,
                   QColor(90, 70, 54));
    }
    for (int i = 0; i < 9; ++i) {
        const double y = h * dice.uniform(0.12, 0.36);
        const double side = i % 2 ? 1 : -1;
        strokeLimb(p, {QPointF(cx, y), QPointF(cx + side * w * dice.uniform(0.18, 0.36), y - h * dice.uniform(0.02, 0.06))},
                   7, QColor(150, 96, 60));
    }
    for (int i = 0; i < 46; ++i) {
        const double a = dice.uniform(0, 1);
        const QPointF c(cx + (a - 0.5) * w * 0.86 * dice.uniform(0.6, 1.0), h * (0.06 + 0.28 * dice.uniform()) + 2);
        QPainterPath cluster;
        cluster.addEllipse(c, w * dice.uniform(0.07, 0.13), h * dice.uniform(0.022, 0.04));
        fillLit(p, cluster, mix(QColor(34, 62, 38), QColor(64, 96, 52), dice.uniform()), 0.25);
    }
}

// A birch: a white trunk with black marks and a loose, hanging crown of small light leaves.
void drawBirch(QPainter &p, QSizeF s)
{
    Dice dice(73);
    const double w = s.width(), h = s.height();
    const double ground = 0.945 * (h - 4) + 2;
    const double cx = w * 0.5;
    const double foot = w * 0.13;
    QPainterPath trunk = polygon({QPointF(cx - foot / 2, ground), QPointF(cx + foot / 2, ground),
                                  QPointF(cx + foot * 0.16, h * 0.06), QPointF(cx - foot * 0.16, h * 0.06)});
    fillLit(p, trunk, QColor(222, 220, 210), 0.12);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const double y = dice.uniform(h * 0.08, ground - 6);
        const double half = foot / 2 * (0.32 + 0.68 * (y - h * 0.06) / (ground - h * 0.06));
        const double left = cx - half + dice.uniform(0, half);
        QPainterPath mark = polygon({QPointF(left, y), QPointF(left + half * dice.uniform(0.4, 1.1), y + 2),
                                     QPointF(left + half * 0.2, y + dice.uniform(4, 9))});
        p.fillPath(mark, QColor(36, 34, 32, 220));
    }
    // The base of an old birch darkens and cracks.
    QPainterPath base = polygon({QPointF(cx - foot / 2, ground), QPointF(cx + foot / 2, ground),
                                 QPointF(cx + foot * 0.42, ground - h * 0.08), QPointF(cx - foot * 0.42, ground - h * 0.08)});
    p.fillPath(base, verticalGradient(base.boundingRect(), {QColor(60, 56, 50, 0), QColor(60, 56, 50, 230)}));
    drawRoots(p, QPointF(cx, ground), foot, h - 2, QColor(70, 64, 56), dice);
    for (int i = 0; i < 8; ++i) {
        const double y = h * dice.uniform(0.1, 0.45);
        const double side = i % 2 ? 1 : -1;
        strokeLimb(p, {QPointF(cx, y), QPointF(cx + side * w * dice.uniform(0.15, 0.35), y + h * dice.uniform(0.0, 0.05))},
                   4, QColor(70, 60, 52));
    }
    for (int i = 0; i < 70; ++i) {
        const QPointF c(cx + dice.uniform(-0.42, 0.42) * w, h * (0.03 + 0.5 * std::pow(dice.uniform(), 1.4)) + 4);
        QPainterPath cluster;
        cluster.addEllipse(c, w * dice.uniform(0.04, 0.09), h * dice.uniform(0.018, 0.035));
        fillLit(p, cluster, mix(QColor(82, 120, 52), QColor(140, 170, 78), dice.uniform()), 0.22);
    }
}

// A hazel shrub: a low dome of leaf clusters, densest at its foot, standing on the picture's bottom edge.
void drawShrub(QPainter &p, QSizeF s)
{
    Dice dice(87);
    const double w = s.width(), h = s.height();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        const double x = w * (0.3 + 0.4 * dice.uniform());
        strokeLimb(p, {QPointF(w * 0.5, h - 4), QPointF(x, h * 0.6), QPointF(x + dice.uniform(-40, 40), h * 0.3)}, 6,
                   QColor(84, 66, 50));
    }
    for (int i = 0; i < 150; ++i) {
        const double a = dice.uniform(pi, 2 * pi);
        const double r = std::sqrt(dice.uniform());
        const QPointF c(w * 0.5 + std::cos(a) * r * w * 0.4, h - 30 + std::sin(a) * r * (h - 70));
        QPainterPath cluster;
        cluster.addEllipse(c, w * dice.uniform(0.04, 0.08), h * dice.uniform(0.05, 0.09));
        fillLit(p, cluster, mix(QColor(46, 82, 38), QColor(104, 140, 62), dice.uniform() * (1 - 0.5 * r)), 0.25);
    }
}

// The backdrop: a path running into the forest, with the distant forest (hazy trunks and crowns under a pale sky)
// filling the band from 25 % to 75 % across and 24 % to 50 % down that the scene shows blurred above its horizon.
void drawPatrolForest(QPainter &p, QSizeF s)
{
    const QColor fog(166, 180, 168);
    const QColor foliage(40, 72, 44);
    Dice dice(27);
    const double horizon = 0.49 * s.height();
    p.fillRect(QRectF(0, 0, s.width(), horizon + 2),
               verticalGradient(QRectF(0, 0, s.width(), horizon), {QColor(206, 214, 206), fog}));
    // The far forest as one wall of crowns down to the horizon, faint trunks in its shade.
    drawSkyline(p, s, 0.3 * s.height(), horizon + 2, 50, mix(foliage, fog, 0.7), 41, true);
    p.fillRect(QRectF(0, 0.4 * s.height(), s.width(), horizon - 0.4 * s.height() + 2),
               verticalGradient(QRectF(0, 0.4 * s.height(), s.width(), horizon - 0.4 * s.height()),
                                {withAlpha(mix(foliage, fog, 0.7), 0), mix(QColor(60, 62, 48), fog, 0.6)}));
    for (int i = 0; i < 160; ++i)
        p.fillRect(QRectF(dice.uniform(0, s.width()), 0.38 * s.height(), dice.uniform(2, 4), horizon - 0.38 * s.height()),
                   mix(QColor(70, 56, 46), fog, 0.62));
    // Two rows of single trees in front of it, nearer ones darker, taller and standing lower, with gaps between
    // their crowns through which the rows behind show.
    const struct {
        int count;
        double height, haze, foot, trunk;
    } rows[] = {{70, 0.2, 0.5, 6, 5}, {34, 0.3, 0.34, 16, 9}};
    for (const auto &row : rows) {
        for (int i = 0; i < row.count; ++i) {
            const double x = dice.uniform(-0.02, 1.02) * s.width();
            const double base = horizon + row.foot * dice.uniform(0.6, 1.2);
            const double height = row.height * s.height() * dice.uniform(0.8, 1.2);
            const double width = row.trunk * dice.uniform(0.7, 1.3);
            QPainterPath trunk = polygon({QPointF(x - width / 2, base), QPointF(x + width / 2, base),
                                          QPointF(x + width * 0.3, base - height), QPointF(x - width * 0.3, base - height)});
            p.fillPath(trunk, mix(QColor(80, 60, 46), fog, row.haze + 0.08));
            const int clusters = 4 + dice.below(4);
            for (int k = 0; k < clusters; ++k) {
                const QPointF c(x + dice.uniform(-0.1, 0.1) * height,
                                base - height * dice.uniform(0.72, 1.02));
                QPainterPath crown;
                crown.addEllipse(c, height * dice.uniform(0.06, 0.12), height * dice.uniform(0.04, 0.08));
                p.fillPath(crown, mix(shade(foliage, dice.uniform(-0.12, 0.1)), fog, row.haze));
            }
        }
    }
    const QRectF groundRect(0, horizon, s.width(), s.height() - horizon);
    p.fillRect(groundRect, verticalGradient(groundRect, {mix(QColor(84, 92, 56), fog, 0.5), QColor(76, 84, 48),
                                                         QColor(50, 56, 34)}));
    // The path, widening towards the viewer.
    Perspective view{s, horizon / s.height(), 0.3, 1.0};
    QPainterPath track;
    track.moveTo(view.at(-0.3, 0, 1));
    track.cubicTo(view.at(-0.2, 0, 2), view.at(0.15, 0, 4), view.at(0.02, 0, 12));
    track.lineTo(view.at(0.06, 0, 12));
    track.cubicTo(view.at(0.25, 0, 4), view.at(0.1, 0, 2), view.at(0.3, 0, 1));
    track.closeSubpath();
    p.fillPath(track, verticalGradient(track.boundingRect(), {mix(QColor(140, 116, 84), fog, 0.5), QColor(122, 98, 68)}));
    // Near trees only at the sides, clear of the distant band.
    for (double x : {0.05, 0.14, 0.86, 0.95}) {
        const QPointF base(x * s.width(), s.height() * dice.uniform(0.82, 0.9));
        drawTree(p, base, s.height() * dice.uniform(0.9, 1.1), x < 0.1 || x > 0.9 ? TreeKind::pine : TreeKind::spruce,
                 foliage, dice, 0.1, fog);
    }
    for (int i = 0; i < 40; ++i) {
        const double side = i % 2 ? dice.uniform(0.0, 0.3) : dice.uniform(0.7, 1.0);
        const QPointF c(side * s.width(), s.height() * dice.uniform(0.88, 1.02));
        QPainterPath bush;
        bush.addEllipse(c, dice.uniform(30, 90), dice.uniform(14, 40));
        fillLit(p, bush, shade(foliage, dice.uniform(-0.2, 0.1)), 0.2);
    }
    if (auto *device = dynamic_cast<QImage *>(p.device()))
        mottle(*device, 0.05, 80, 27);
    vignette(p, s, 90);
}

} // namespace

AssetRecipe tiledPicture(const QString &path, int pixels, std::function<QImage()> make)
{
    return {path, QStringLiteral("%1x%1 tiled").arg(pixels), [make] { return encodePng(make()); }};
}

std::vector<AssetRecipe> patrolPictures()
{
    return {
        picture("assets/images/patrol-forest-v1.png", QSize(1920, 1080), drawPatrolForest, true),
        tiledPicture("assets/images/patrol-soil-v1.png", 512,
                     [] { return tiledGround(512, QColor(104, 82, 60), QColor(156, 130, 98), 5, soilMarks); }),
        tiledPicture("assets/images/patrol-floor-v2.png", 512,
                     [] { return tiledGround(512, QColor(62, 70, 40), QColor(122, 112, 66), 9, forestFloorMarks); }),
        picture("assets/images/patrol-pine-v1.png", QSize(420, 1200), drawPine),
        picture("assets/images/patrol-birch-v1.png", QSize(360, 1200), drawBirch),
        picture("assets/images/patrol-shrub-v1.png", QSize(560, 380), drawShrub),
    };
}

} // namespace velkor::forge
