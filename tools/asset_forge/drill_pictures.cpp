// The drills' backgrounds, 1920 x 1080 and opaque: a winter biathlon range, a long indoor hall whose far end the
// tunnel target rides out of, and an outdoor range for the command panels. The scenes draw their targets over the
// middle, so it stays calm.
#include "asset_recipe.h"
#include "backdrop_kit.h"
#include "paint_kit.h"

#include <QPainter>
#include <QVector3D>

#include <cmath>

namespace velkor::forge {

namespace {


void winterRange(QPainter &p, QSizeF s)
{
    const double hy = 0.47 * s.height();
    Dice dice(41);
    drawSky(p, s, hy + 2, QColor(122, 150, 182), QColor(214, 224, 234), 7, 41, QColor(245, 248, 252, 150));
    drawSkyline(p, s, hy - 120, hy + 2, 60, QColor(176, 190, 206), 43, false);
    drawSkyline(p, s, hy - 60, hy + 2, 40, QColor(150, 166, 182), 44, false);
    // Snowed spruce forest behind the range, farthest first.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 26; ++i) {
            const double x = (i + dice.uniform(-0.3, 0.3)) / 25.0 * s.width();
            const double height = (row == 0 ? 120 : 170) * dice.uniform(0.8, 1.2);
            drawTree(p, QPointF(x, hy + 8 + row * 14), height, TreeKind::spruce, QColor(34, 64, 52), dice,
                     row == 0 ? 0.55 : 0.3, QColor(210, 222, 232));
        }
    }
    const QRectF snow(0, hy + 20, s.width(), s.height() - hy - 20);
    p.fillRect(snow, verticalGradient(snow, {QColor(226, 234, 242), QColor(240, 244, 250), QColor(206, 216, 228)}));
    // Ski tracks into the range and the firing mats in front.
    Perspective v{s, 0.47, 0.4, 1.0};
    p.setPen(QPen(QColor(188, 200, 214), 3));
    for (const double x : {-0.9, -0.82, 0.82, 0.9})
        p.drawLine(v.at(x, 0, 1.0), v.at(x * 0.6, 0, 6.0));
    for (int lane = 0; lane < 5; ++lane) {
        const double x = -0.5 + 0.25 * lane;
        const QPainterPath mat = v.quad({{float(x - 0.08), 0, 1.05f}, {float(x + 0.08), 0, 1.05f},
                                         {float(x + 0.08), 0, 1.35f}, {float(x - 0.08), 0, 1.35f}});
        p.fillPath(mat, QColor(58, 80, 122));
    }
    // Lane poles with coloured tops along the far edge.
    for (int lane = 0; lane <= 10; ++lane) {
        const QPointF foot = v.at(-1.0 + 0.2 * lane, 0, 5.0);
        strokeLimb(p, {foot, foot - QPointF(0, 26)}, 3, QColor(90, 90, 96));
        p.fillRect(QRectF(foot.x() - 3, foot.y() - 32, 6, 8), lane % 2 ? QColor(206, 60, 48) : QColor(236, 236, 240));
    }
    vignette(p, s, 60);
}

void perspectiveHall(QPainter &p, QSizeF s)
{
    // The far end of the hall lies where the tunnel target starts: its centre at (0.5 W, 0.43 H) over the floor at
    // 0.56 H. With the horizon at 0.43 and the eye at 0.45 room heights the floor reaches 0.56 H at depth 4.385.
    Perspective v{s, 0.43, 0.45, 1.0};
    const double zFar = 0.57 / 0.13;
    auto quad = [&](std::initializer_list<QVector3D> corners) { return v.quad(corners); };
    const float z0 = 0.6f;
    const float z1 = float(zFar);
    p.fillRect(QRectF(QPointF(0, 0), s), QColor(30, 32, 36));
    const QPainterPath ceiling = quad({{-1, 1, z0}, {1, 1, z0}, {1, 1, z1}, {-1, 1, z1}});
    p.fillPath(ceiling, verticalGradient(ceiling.boundingRect(), {QColor(40, 42, 46), QColor(70, 72, 76)}));
    for (const float side : {-1.0f, 1.0f}) {
        const QPainterPath wall = quad({{side, 0, z0}, {side, 1, z0}, {side, 1, z1}, {side, 0, z1}});
        const QColor near(78, 80, 84);
        const QColor far(112, 112, 110);
        p.fillPath(wall, side < 0 ? horizontalGradient(wall.boundingRect(), {near, far})
                                  : horizontalGradient(wall.boundingRect(), {far, near}));
        // Baffles along the walls.
        for (double z = 1.0; z < zFar; z += 0.55) {
            const QPainterPath baffle = quad({{side, 0.25f, float(z)}, {side, 0.85f, float(z)},
                                              {side, 0.85f, float(z + 0.25)}, {side, 0.25f, float(z + 0.25)}});
            p.fillPath(baffle, QColor(96, 84, 70));
        }
    }
    const QPainterPath floor = quad({{-1, 0, z0}, {1, 0, z0}, {1, 0, z1}, {-1, 0, z1}});
    p.fillPath(floor,
               verticalGradient(floor.boundingRect(), {QColor(92, 92, 90), QColor(124, 122, 118), QColor(70, 70, 70)}));
    // Lane lines and depth marks on the floor.
    p.setPen(QPen(QColor(210, 190, 90, 160), 3));
    for (const double x : {-0.6, -0.2, 0.2, 0.6})
        p.drawLine(v.at(x, 0, z0), v.at(x, 0, zFar));
    p.setPen(QPen(QColor(230, 230, 230, 110), 2));
    for (double z = 1.0; z < zFar; z += 0.7)
        p.drawLine(v.at(-0.95, 0, z), v.at(0.95, 0, z));
    // The back wall: a dark rubber backstop with light over it.
    const QPainterPath back = quad({{-1, 0, z1}, {1, 0, z1}, {1, 1, z1}, {-1, 1, z1}});
    p.fillPath(back, verticalGradient(back.boundingRect(), {QColor(40, 40, 42), QColor(24, 24, 26)}));
    // Ceiling lights and the carrier rails running to the far end.
    for (double z = 1.0; z < zFar; z += 0.8) {
        const QPainterPath lamp = quad({{-0.35f, 0.99f, float(z)}, {0.35f, 0.99f, float(z)},
                                        {0.35f, 0.99f, float(z + 0.12)}, {-0.35f, 0.99f, float(z + 0.12)}});
        p.fillPath(lamp, QColor(250, 244, 220));
        glow(p, lamp.boundingRect().center(), 90 / z, QColor(255, 240, 200, 70));
    }
    p.setPen(QPen(QColor(20, 20, 22), 5));
    for (const double x : {-0.45, 0.0, 0.45})
        p.drawLine(v.at(x, 0.97, z0), v.at(x, 0.97, zFar));
    vignette(p, s, 90);
}

void outdoorCommandRange(QPainter &p, QSizeF s)
{
    const double hy = 0.42 * s.height();
    Dice dice(57);
    drawSky(p, s, hy + 2, QColor(92, 140, 196), QColor(202, 222, 236), 8, 57);
    drawSkyline(p, s, hy - 80, hy + 2, 44, QColor(128, 150, 150), 58, false);
    drawSkyline(p, s, hy - 40, hy + 2, 36, QColor(52, 84, 58), 59, true);
    for (int i = 0; i < 14; ++i) {
        const double x = i < 7 ? dice.uniform(0.0, 0.14) : dice.uniform(0.86, 1.0);
        drawTree(p, QPointF(x * s.width(), hy + dice.uniform(10, 60)), dice.uniform(200, 320),
                 i % 3 == 0 ? TreeKind::broadleaf : TreeKind::pine, QColor(52, 92, 48), dice, 0.2);
    }
    const QRectF ground(0, hy, s.width(), s.height() - hy);
    p.fillRect(ground, verticalGradient(ground, {QColor(128, 150, 96), QColor(98, 132, 66), QColor(72, 100, 48)}));
    Perspective v{s, 0.42, 0.35, 1.0};
    QPainterPath berm;
    berm.moveTo(v.at(-2.2, 0, 5.0));
    for (double x = -2.2; x <= 2.2; x += 0.1)
        berm.lineTo(v.at(x, 0.45 + 0.04 * valueNoise(x * 3, 0, 57), 5.0));
    berm.lineTo(v.at(2.2, 0, 5.0));
    berm.closeSubpath();
    p.fillPath(berm, verticalGradient(berm.boundingRect(), {QColor(132, 116, 84), QColor(104, 90, 64)}));
    const QPainterPath gravel = v.quad({{-1.1f, 0, 1}, {1.1f, 0, 1}, {1.1f, 0, 5}, {-1.1f, 0, 5}});
    p.fillPath(gravel, verticalGradient(gravel.boundingRect(), {QColor(176, 166, 146), QColor(150, 140, 120)}));
    // Firing line boards in front.
    p.fillRect(QRectF(0, 0.93 * s.height(), s.width(), 0.07 * s.height()), QColor(120, 92, 62));
    p.fillRect(QRectF(0, 0.93 * s.height(), s.width(), 4), QColor(150, 118, 84));
    vignette(p, s, 50);
}

} // namespace

std::vector<AssetRecipe> drillPictures()
{
    return {
        picture("assets/images/drill-biathlon-v1.png", fullHd, winterRange, true),
        picture("assets/images/drill-tunnel-v1.png", fullHd, perspectiveHall, true),
        picture("assets/images/drill-command-v1.png", fullHd, outdoorCommandRange, true),
    };
}

} // namespace velkor::forge
