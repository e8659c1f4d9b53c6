// The journey routes' pictures: six backdrops, the five routes' side covers, two floors, the props and obstacles
// the stations show, and the walker sheets of the routes' people.
//
// The journey painter shows a backdrop through the crop from 12 % to 88 % across and 2 % to 52 % down, stretched
// over the top 47 % of the scene, with the floor's vanishing line at 43 % of the scene: the backdrops put their
// horizon at 47.7 % of the picture and the view that matters inside that crop. The catalogue card shows the whole
// picture. The night street is drawn whole, its horizon 12 % of the scene lower (55 %); the storm forest is shown
// by the patrol's environment painter and keeps the patrol backdrop's layout.
//
// Covers and props are drawn inside a transparent margin, so their opaque bounds are the object itself and at
// least a tenth of every picture stays see-through. Obstacles (gate, machine, car door and hatch, log) fill their
// bounds, which the world painter maps onto the obstacle's rectangle and clips to its outline. Nothing casts a
// shadow on the picture: the painter lays each object's shadow on the floor.
//
// The walker sheets keep the city walkers' 4 × 4 layout and frame rules; the side sheets walk to the right.
#include "asset_recipe.h"
#include "backdrop_kit.h"
#include "paint_kit.h"
#include "tiled_ground.h"
#include "walker_drawing.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {

using std::numbers::pi;
constexpr double cropHorizon = 0.477; // where the scene's vanishing line falls inside the backdrop crop

QString image(const QString &name)
{
    return QStringLiteral("assets/images/") + name;
}

// The part of a prop's canvas that the object fills: the canvas less a margin of `margin` of each side.
QRectF inside(QSizeF s, double margin = 0.05)
{
    return QRectF(QPointF(), s).adjusted(margin * s.width(), margin * s.height(), -margin * s.width(), -margin * s.height());
}

QPointF at(const QRectF &r, double x, double y)
{
    return {r.left() + x * r.width(), r.top() + y * r.height()};
}

QRectF part(const QRectF &r, double x, double y, double w, double h)
{
    return {r.left() + x * r.width(), r.top() + y * r.height(), w * r.width(), h * r.height()};
}

void fillQuad(QPainter &p, const Perspective &v, std::initializer_list<QVector3D> corners, const QBrush &brush)
{
    p.fillPath(v.quad(corners), brush);
}

void finish(QPainter &p, QSizeF s, double mottling, uint32_t seed, int vignetteStrength)
{
    if (auto *device = dynamic_cast<QImage *>(p.device()))
        mottle(*device, mottling, 90, seed);
    vignette(p, s, vignetteStrength);
}

// ---- backdrops ------------------------------------------------------------------------------------------------

// The abandoned factory: a long concrete hall under steel trusses, tall broken windows high on both walls letting
// in shafts of light, rows of pillars and a bright gate at the far end.
void drawFactoryBackdrop(QPainter &p, QSizeF s)
{
    Perspective v{s, cropHorizon, 0.3, 1.0};
    Dice dice(311);
    const float zb = 9.0f;
    const QColor concrete(120, 128, 126), wall(96, 106, 106), ceiling(44, 50, 54);
    fillQuad(p, v, {{-1, 1, 0.6f}, {1, 1, 0.6f}, {1, 1, zb}, {-1, 1, zb}}, ceiling);
    for (float side : {-1.0f, 1.0f}) {
        const QPainterPath w = v.quad({{side, 0, 0.6f}, {side, 1, 0.6f}, {side, 1, zb}, {side, 0, zb}});
        p.fillPath(w, horizontalGradient(w.boundingRect(), side < 0 ? std::initializer_list<QColor>{shade(wall, -0.3), wall}
                                                                     : std::initializer_list<QColor>{wall, shade(wall, -0.3)}));
    }
    const QPainterPath floor = v.quad({{-1, 0, 0.6f}, {1, 0, 0.6f}, {1, 0, zb}, {-1, 0, zb}});
    p.fillPath(floor, verticalGradient(floor.boundingRect(), {shade(concrete, 0.1), concrete, shade(concrete, -0.35)}));
    // The far wall with its open gate full of daylight.
    const QRectF back(v.at(-1, 1, zb), v.at(1, 0, zb));
    p.fillRect(back, verticalGradient(back, {shade(wall, -0.2), wall}));
    const QRectF gate(v.at(-0.32, 0.62, zb), v.at(0.32, 0, zb));
    p.fillRect(gate, verticalGradient(gate, {QColor(226, 236, 232), QColor(180, 196, 190)}));
    glow(p, gate.center(), gate.width() * 1.1, QColor(230, 240, 236, 120));
    p.setPen(QPen(QColor(60, 66, 68), 3));
    for (double x = -0.32; x <= 0.33; x += 0.08)
        p.drawLine(v.at(x, 0.62, zb), v.at(x, 0.5, zb)); // the raised shutter's slats
    // High windows along both walls, many panes broken.
    for (float side : {-1.0f, 1.0f})
        for (float z = 1.0f; z < zb - 0.5f; z += 0.9f) {
            const QPainterPath window = v.quad({{side, 0.52f, z}, {side, 0.9f, z}, {side, 0.9f, z + 0.6f}, {side, 0.52f, z + 0.6f}});
            p.fillPath(window, verticalGradient(window.boundingRect(), {QColor(196, 214, 214), QColor(150, 172, 176)}));
            p.setPen(QPen(QColor(50, 56, 58), std::max(1.0, v.scaleAt(z) * 0.012)));
            for (float y = 0.52f; y <= 0.91f; y += 0.095f)
                p.drawLine(v.at(side, y, z), v.at(side, y, z + 0.6f));
            for (float dz = 0; dz <= 0.61f; dz += 0.15f)
                p.drawLine(v.at(side, 0.52f, z + dz), v.at(side, 0.9f, z + dz));
            for (int k = 0; k < 3; ++k) {
                const float y = 0.52f + 0.095f * float(dice.below(4));
                const float dz = 0.15f * float(dice.below(4));
                fillQuad(p, v, {{side, y, z + dz}, {side, y + 0.095f, z + dz}, {side, y + 0.095f, z + dz + 0.15f}, {side, y, z + dz + 0.15f}},
                         QColor(40, 46, 48, 200));
            }
            // A shaft of light falling from the window across the floor.
            const float reach = -side * 0.9f;
            QPainterPath shaft = v.quad({{side, 0.9f, z}, {side, 0.9f, z + 0.6f}, {side + reach, 0, z + 0.9f}, {side + reach, 0, z + 0.3f}});
            p.fillPath(shaft, QColor(230, 240, 230, 16));
        }
    // Roof trusses: a chord across and diagonal braces every bay.
    p.setPen(QPen(QColor(30, 34, 38), 1));
    for (float z = 1.0f; z < zb; z += 0.9f) {
        const double w = std::max(1.5, v.scaleAt(z) * 0.025);
        p.setPen(QPen(QColor(32, 36, 40), w));
        p.drawLine(v.at(-1, 0.88, z), v.at(1, 0.88, z));
        for (double x = -1; x < 1; x += 0.25) {
            p.drawLine(v.at(x, 0.88, z), v.at(x + 0.125, 1.0, z));
            p.drawLine(v.at(x + 0.125, 1.0, z), v.at(x + 0.25, 0.88, z));
        }
    }
    // Two rows of concrete pillars with worn yellow bands.
    for (float z = zb - 0.6f; z >= 1.3f; z -= 1.3f)
        for (double x : {-0.62, 0.62}) {
            const double w = v.scaleAt(z) * 0.07;
            const QPointF foot = v.at(x, 0, z);
            const QRectF pillar(foot.x() - w / 2, v.at(x, 1, z).y(), w, foot.y() - v.at(x, 1, z).y());
            p.fillRect(pillar, horizontalGradient(pillar, {shade(concrete, -0.1), shade(concrete, 0.15), shade(concrete, -0.35)}));
            const QRectF band(pillar.left(), foot.y() - v.scaleAt(z) * 0.12, w, v.scaleAt(z) * 0.05);
            p.fillRect(band, QColor(196, 160, 40));
        }
    // Puddles and debris on the floor.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const double z = dice.uniform(1.2, zb - 0.5);
        const QPointF c = v.at(dice.uniform(-0.9, 0.9), 0, z);
        const double r = v.scaleAt(z) * dice.uniform(0.03, 0.12);
        QPainterPath blot;
        blot.addEllipse(c, r, r * 0.22);
        p.fillPath(blot, i % 3 ? QColor(60, 66, 64, 90) : QColor(170, 190, 190, 70));
    }
    // Steam rising from a vent half way down the hall.
    for (int i = 0; i < 8; ++i)
        glow(p, v.at(0.55 + 0.04 * i, 0.1 + 0.06 * i, 4.5), v.scaleAt(4.5) * (0.06 + 0.02 * i), QColor(230, 236, 236, 60));
    finish(p, s, 0.08, 311, 120);
}

// A stack of containers along the quay: the side face of each box facing the lane, corrugated, in its own colour.
void containerFace(QPainter &p, const Perspective &v, float x, float y, float z0, float z1, float height, const QColor &colour)
{
    const QPainterPath face = v.quad({{x, y, z0}, {x, y + height, z0}, {x, y + height, z1}, {x, y, z1}});
    p.fillPath(face, verticalGradient(face.boundingRect(), {shade(colour, 0.12), shade(colour, -0.2)}));
    p.setPen(QPen(shade(colour, -0.35), 1.2));
    for (float z = z0 + 0.05f; z < z1; z += 0.07f)
        p.drawLine(v.at(x, y + 0.01f, z), v.at(x, y + height - 0.01f, z));
    p.setPen(QPen(shade(colour, -0.55), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);
}

void containerEnd(QPainter &p, const Perspective &v, float x0, float x1, float y, float z, float height, const QColor &colour)
{
    const QRectF end(v.at(x0, y + height, z), v.at(x1, y, z));
    p.fillRect(end, verticalGradient(end, {shade(colour, -0.05), shade(colour, -0.35)}));
    p.setPen(QPen(shade(colour, -0.6), std::max(1.0, end.width() * 0.02)));
    for (double t : {0.3, 0.5, 0.7})
        p.drawLine(QPointF(end.left() + t * end.width(), end.top() + 2), QPointF(end.left() + t * end.width(), end.bottom() - 2));
}

// The port: a concrete quay between stacks of containers, gantry cranes and the sea at the far end.
void drawPortBackdrop(QPainter &p, QSizeF s)
{
    Perspective v{s, cropHorizon, 0.22, 1.0};
    Dice dice(421);
    const double hy = cropHorizon * s.height();
    drawSky(p, s, hy + 2, QColor(110, 150, 186), QColor(214, 222, 220), 7, 421);
    p.fillRect(QRectF(0, hy - 4, s.width(), 10), QColor(70, 104, 122)); // the sea at the end of the quay
    const QRectF quay(0, hy, s.width(), s.height() - hy);
    p.fillRect(quay, verticalGradient(quay, {QColor(150, 150, 140), QColor(120, 118, 110), QColor(84, 82, 78)}));
    // Gantry cranes standing over the water far ahead.
    for (double x : {-0.5, 0.15, 0.7}) {
        const double z = 14;
        const QPointF leg = v.at(x, 0, z);
        const double k = v.scaleAt(z);
        p.setPen(QPen(QColor(180, 70, 50), std::max(2.0, k * 0.02)));
        p.drawLine(leg, leg - QPointF(0, k * 1.6));
        p.drawLine(leg + QPointF(k * 0.22, 0), leg + QPointF(k * 0.22, -k * 1.6));
        p.drawLine(leg - QPointF(k * 0.5, k * 1.6), leg + QPointF(k * 1.0, -k * 1.6));
        p.drawLine(leg - QPointF(-k * 0.11, k * 1.6), leg - QPointF(-k * 0.11, k * 2.0));
        p.drawLine(leg - QPointF(-k * 0.11, k * 2.0), leg - QPointF(k * 0.5, k * 1.6));
        p.drawLine(leg - QPointF(-k * 0.11, k * 2.0), leg + QPointF(k * 1.0, -k * 1.6));
    }
    const QColor colours[] = {QColor(176, 60, 44), QColor(40, 90, 140), QColor(60, 120, 80), QColor(200, 150, 50),
                              QColor(110, 110, 116), QColor(150, 80, 40)};
    // Stacks on both sides, one to three boxes high, their ends towards the lane's far end.
    for (float side : {-1.0f, 1.0f}) {
        for (float z = 10.4f; z >= 1.9f; z -= 1.4f) {
            const int high = 1 + dice.below(3);
            for (int level = 0; level < high; ++level) {
                const QColor colour = colours[dice.below(6)];
                const float y = 0.26f * level;
                containerFace(p, v, side * 0.7f, y, z, z + 1.2f, 0.25f, colour);
                containerEnd(p, v, side < 0 ? -1.8f : 0.7f, side < 0 ? -0.7f : 1.8f, y, z, 0.25f, colour);
            }
        }
    }
    // Bollards and painted lines on the quay.
    p.setPen(QPen(QColor(220, 196, 90, 200), 5));
    for (float z = 1.0f; z < 12.0f; z += 0.9f)
        for (double x : {-0.3, 0.3})
            p.drawLine(v.at(x, 0, z), v.at(x, 0, z + 0.45f));
    for (int i = 0; i < 6; ++i) {
        const QPointF c(dice.uniform(0.38, 0.62) * s.width(), dice.uniform(0.06, 0.25) * s.height());
        const double w = dice.uniform(10, 22);
        p.setPen(QPen(QColor(250, 250, 250), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(-w, -w * 0.3));
        p.drawLine(c, c + QPointF(w, -w * 0.3)); // gulls
    }
    finish(p, s, 0.06, 421, 90);
}

// The underground garage: a low concrete ceiling with tubes of light, pillars, painted bays with parked cars on both
// sides and the green exit sign over the ramp at the end.
void drawGarageBackdrop(QPainter &p, QSizeF s)
{
    Perspective v{s, cropHorizon, 0.5, 1.0};
    Dice dice(523);
    const float zb = 10.0f;
    const QColor concrete(128, 130, 126);
    fillQuad(p, v, {{-1.4f, 1, 0.5f}, {1.4f, 1, 0.5f}, {1.4f, 1, zb}, {-1.4f, 1, zb}}, QColor(92, 96, 96));
    const QPainterPath floor = v.quad({{-1.4f, 0, 0.5f}, {1.4f, 0, 0.5f}, {1.4f, 0, zb}, {-1.4f, 0, zb}});
    p.fillPath(floor, verticalGradient(floor.boundingRect(), {QColor(96, 100, 98), QColor(76, 80, 78)}));
    for (float side : {-1.4f, 1.4f}) {
        const QPainterPath w = v.quad({{side, 0, 0.5f}, {side, 1, 0.5f}, {side, 1, zb}, {side, 0, zb}});
        p.fillPath(w, horizontalGradient(w.boundingRect(), side < 0 ? std::initializer_list<QColor>{QColor(60, 64, 62), QColor(104, 108, 104)}
                                                                     : std::initializer_list<QColor>{QColor(104, 108, 104), QColor(60, 64, 62)}));
        fillQuad(p, v, {{side, 0.3f, 0.5f}, {side, 0.38f, 0.5f}, {side, 0.38f, zb}, {side, 0.3f, zb}}, QColor(40, 110, 150));
    }
    const QRectF back(v.at(-1.4, 1, zb), v.at(1.4, 0, zb));
    p.fillRect(back, QColor(70, 74, 72));
    const QRectF ramp(v.at(-0.3, 0.7, zb), v.at(0.3, 0, zb));
    p.fillRect(ramp, verticalGradient(ramp, {QColor(200, 206, 190), QColor(120, 126, 116)}));
    const QRectF exit(v.at(-0.12, 0.86, zb), v.at(0.12, 0.76, zb));
    p.fillRect(exit, QColor(40, 190, 90));
    glow(p, exit.center(), exit.width() * 1.4, QColor(80, 255, 140, 90));
    p.setPen(QPen(QColor(240, 255, 240), std::max(1.0, exit.height() * 0.12)));
    p.drawLine(QPointF(exit.left() + exit.width() * 0.2, exit.center().y()), QPointF(exit.right() - exit.width() * 0.2, exit.center().y()));
    p.drawLine(QPointF(exit.right() - exit.width() * 0.2, exit.center().y()),
               QPointF(exit.right() - exit.width() * 0.35, exit.top() + exit.height() * 0.25));
    // Ceiling beams and light tubes.
    for (float z = zb - 0.4f; z >= 0.8f; z -= 0.8f) {
        p.setPen(QPen(QColor(70, 74, 76), std::max(2.0, v.scaleAt(z) * 0.04)));
        p.drawLine(v.at(-1.4, 0.98, z), v.at(1.4, 0.98, z));
        p.setPen(QPen(QColor(250, 250, 236), std::max(2.0, v.scaleAt(z) * 0.02), Qt::SolidLine, Qt::RoundCap));
        for (double x : {-0.55, 0.55})
            p.drawLine(v.at(x - 0.14, 0.95, z + 0.3f), v.at(x + 0.14, 0.95, z + 0.3f));
        glow(p, v.at(0, 0.9, z + 0.3f), v.scaleAt(z) * 0.35, QColor(255, 250, 230, 40));
    }
    // Bay lines, cars and pillars on both sides, far to near.
    const QColor paints[] = {QColor(170, 30, 36), QColor(200, 200, 204), QColor(40, 60, 110), QColor(30, 30, 34),
                             QColor(90, 100, 80), QColor(210, 170, 60)};
    int bay = 0;
    for (float z = zb - 1.0f; z >= 1.0f; z -= 0.75f, ++bay) {
        for (double side : {-1.0, 1.0}) {
            p.setPen(QPen(QColor(230, 230, 220, 200), std::max(1.5, v.scaleAt(z) * 0.012)));
            p.drawLine(v.at(side * 0.42, 0, z), v.at(side * 1.4, 0, z));
            if (dice.uniform() < 0.8)
                drawParkedCar(p, v.at(side * 0.85, 0, z + 0.37f), v.scaleAt(z + 0.37) * 0.6, paints[dice.below(6)], dice.uniform() < 0.5);
        }
        if (bay % 3 == 1)
            for (double side : {-1.0, 1.0}) {
                const double w = v.scaleAt(z) * 0.1;
                const QPointF foot = v.at(side * 0.45, 0, z);
                const QRectF pillar(foot.x() - w / 2, v.at(side * 0.45, 1, z).y(), w, foot.y() - v.at(side * 0.45, 1, z).y());
                p.fillRect(pillar, horizontalGradient(pillar, {shade(concrete, -0.2), shade(concrete, 0.1), shade(concrete, -0.3)}));
                for (int k = 0; k < 4; ++k)
                    p.fillRect(QRectF(pillar.left(), foot.y() - v.scaleAt(z) * (0.08 + 0.04 * k), w, v.scaleAt(z) * 0.04),
                               k % 2 ? QColor(30, 30, 30) : QColor(220, 180, 40));
            }
    }
    finish(p, s, 0.07, 523, 130);
}

// The small town after dark, drawn whole: a street between old houses, lit windows, neon signs, gateways, lamps
// and the wet pavement mirroring them. Its horizon lies at 55 % of the picture.
void drawNightBackdrop(QPainter &p, QSizeF s)
{
    const double horizon = 0.55;
    Perspective v{s, horizon, 0.3, 1.0};
    Dice dice(631);
    const double hy = horizon * s.height();
    p.fillRect(QRectF(0, 0, s.width(), hy), verticalGradient(QRectF(0, 0, s.width(), hy), {QColor(8, 12, 30), QColor(36, 44, 74)}));
    for (int i = 0; i < 90; ++i)
        p.fillRect(QRectF(dice.uniform(0, s.width()), dice.uniform(0, 0.3 * s.height()), 2, 2), QColor(220, 220, 240, dice.below(160) + 60));
    const QRectF street(0, hy, s.width(), s.height() - hy);
    p.fillRect(street, verticalGradient(street, {QColor(34, 38, 50), QColor(24, 26, 34), QColor(12, 14, 20)}));
    const float zb = 12.0f;
    // The houses at the end of the street.
    const QRectF far(v.at(-1, 2.0, zb), v.at(1, 0, zb));
    p.fillRect(far, QColor(30, 32, 46));
    for (double x = -0.9; x < 0.9; x += 0.2)
        for (double y = 0.3; y < 1.8; y += 0.45)
            if (dice.uniform() < 0.5)
                p.fillRect(QRectF(v.at(x, y + 0.2, zb), v.at(x + 0.1, y, zb)), QColor(240, 196, 120));
    const QColor facades[] = {QColor(58, 50, 60), QColor(46, 54, 66), QColor(64, 56, 48)};
    const QColor neons[] = {QColor(255, 60, 170), QColor(60, 220, 255), QColor(255, 160, 40)};
    for (float side : {-1.0f, 1.0f}) {
        int house = side < 0 ? 0 : 1;
        for (float z0 = 1.0f; z0 < zb; z0 += 1.6f, ++house) {
            const float z1 = z0 + 1.6f;
            const float height = 1.6f + 0.25f * float(house % 3);
            const QColor colour = facades[house % 3];
            const QPainterPath wall = v.quad({{side, 0, z0}, {side, height, z0}, {side, height, z1}, {side, 0, z1}});
            p.fillPath(wall, colour);
            // Windows, some lit.
            for (float z = z0 + 0.2f; z < z1 - 0.2f; z += 0.4f)
                for (float y = 0.6f; y < height - 0.2f; y += 0.4f) {
                    const bool lit = dice.uniform() < 0.35;
                    fillQuad(p, v, {{side, y, z}, {side, y + 0.22f, z}, {side, y + 0.22f, z + 0.2f}, {side, y, z + 0.2f}},
                             lit ? QColor(250, 206, 130) : QColor(20, 24, 36));
                }
            // A gateway: a dark arch into the yard, a lamp above it.
            const float gz = z0 + 0.55f;
            QPainterPath arch = v.quad({{side, 0, gz}, {side, 0.42f, gz}, {side, 0.42f, gz + 0.4f}, {side, 0, gz + 0.4f}});
            p.fillPath(arch, QColor(6, 6, 10));
            glow(p, v.at(side, 0.5, gz + 0.2f), v.scaleAt(gz) * 0.12, QColor(255, 200, 120, 160));
            // A neon sign sticking out over the pavement.
            if (house % 2 == 0) {
                const QColor neon = neons[house % 3];
                const float nz = z0 + 1.2f;
                const QPainterPath sign = v.quad({{side, 0.7f, nz}, {side * 0.86f, 0.7f, nz}, {side * 0.86f, 0.5f, nz}, {side, 0.5f, nz}});
                p.fillPath(sign, QColor(14, 14, 20));
                p.setPen(QPen(neon, std::max(2.0, v.scaleAt(nz) * 0.012)));
                p.setBrush(Qt::NoBrush);
                p.drawPath(sign);
                glow(p, sign.boundingRect().center(), v.scaleAt(nz) * 0.25, withAlpha(neon, 110));
                // Its reflection on the wet street.
                const QPointF foot = v.at(side * 0.93, 0, nz);
                QPainterPath streak;
                streak.addRect(QRectF(foot.x() - v.scaleAt(nz) * 0.03, foot.y(), v.scaleAt(nz) * 0.06, v.scaleAt(nz) * 0.35));
                p.fillPath(streak, verticalGradient(streak.boundingRect(), {withAlpha(neon, 90), withAlpha(neon, 0)}));
            }
        }
    }
    // Kerbs and street lamps with pools of light.
    p.setPen(QPen(QColor(80, 84, 96), 4));
    for (double x : {-0.7, 0.7})
        p.drawLine(v.at(x, 0, 0.6), v.at(x, 0, zb));
    for (float z = 1.5f; z < zb; z += 2.2f)
        for (double side : {-1.0, 1.0}) {
            const double x = side * 0.78;
            p.setPen(QPen(QColor(30, 32, 38), std::max(2.0, v.scaleAt(z) * 0.02)));
            p.drawLine(v.at(x, 0, z), v.at(x, 1.1, z));
            glow(p, v.at(x, 1.1, z), v.scaleAt(z) * 0.3, QColor(255, 214, 150, 190));
            QPainterPath pool;
            const QPointF c = v.at(x * 0.8, 0, z);
            pool.addEllipse(c, v.scaleAt(z) * 0.45, v.scaleAt(z) * 0.08);
            QRadialGradient g(c, v.scaleAt(z) * 0.45);
            g.setColorAt(0, QColor(255, 200, 130, 70));
            g.setColorAt(1, QColor(255, 200, 130, 0));
            p.fillPath(pool, g);
        }
    // A café's lit window and awning on the right.
    const QPainterPath cafe = v.quad({{1, 0.05f, 3.0f}, {1, 0.5f, 3.0f}, {1, 0.5f, 4.0f}, {1, 0.05f, 4.0f}});
    p.fillPath(cafe, verticalGradient(cafe.boundingRect(), {QColor(255, 214, 140), QColor(200, 130, 70)}));
    fillQuad(p, v, {{1, 0.6f, 2.9f}, {0.88f, 0.5f, 2.9f}, {0.88f, 0.5f, 4.1f}, {1, 0.6f, 4.1f}}, QColor(120, 30, 40));
    finish(p, s, 0.06, 631, 150);
}

// The field range: gravel between earth berms, wooden barricades and target stands at several distances, a
// tree line beyond and a tall backstop at the end.
void drawRangeBackdrop(QPainter &p, QSizeF s)
{
    Perspective v{s, cropHorizon, 0.3, 1.0};
    Dice dice(733);
    const double hy = cropHorizon * s.height();
    drawSky(p, s, hy + 2, QColor(120, 160, 196), QColor(214, 222, 214), 6, 733);
    drawSkyline(p, s, hy - 0.1 * s.height(), hy + 2, 40, QColor(74, 98, 66), 734, true);
    const QRectF ground(0, hy, s.width(), s.height() - hy);
    p.fillRect(ground, verticalGradient(ground, {QColor(150, 144, 120), QColor(136, 128, 104), QColor(104, 96, 78)}));
    const QColor berm(118, 104, 78);
    const float zb = 11.0f;
    // The backstop across the end and the side berms, grass on their crests.
    QPainterPath backstop = polygon({v.at(-2.0, 0, zb), v.at(-1.8, 0.4, zb), v.at(1.8, 0.4, zb), v.at(2.0, 0, zb)});
    p.fillPath(backstop, verticalGradient(backstop.boundingRect(), {QColor(96, 110, 70), berm}));
    for (float side : {-1.0f, 1.0f}) {
        const QPainterPath slope = v.quad({{side * 1.3f, 0, 0.6f}, {side * 1.8f, 0.4f, 0.6f}, {side * 1.8f, 0.4f, zb}, {side * 1.3f, 0, zb}});
        p.fillPath(slope, horizontalGradient(slope.boundingRect(), side < 0 ? std::initializer_list<QColor>{shade(berm, -0.2), berm}
                                                                             : std::initializer_list<QColor>{berm, shade(berm, -0.25)}));
        p.setPen(QPen(QColor(86, 110, 62), 6));
        p.drawLine(v.at(side * 1.8, 0.4, 0.6), v.at(side * 1.8, 0.4, zb));
    }
    // Gravel grain.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 2500; ++i) {
        const double z = 0.8 + std::pow(dice.uniform(), 2.0) * (zb - 0.8);
        const QPointF c = v.at(dice.uniform(-1.3, 1.3), 0, z);
        const double r = std::max(1.0, v.scaleAt(z) * 0.003);
        p.setBrush(dice.uniform() < 0.5 ? QColor(160, 154, 132, 160) : QColor(106, 100, 84, 160));
        p.drawEllipse(c, r * 1.4, r);
    }
    // Stations: barricades, paper targets on stands, steel plates and a popper.
    const struct {
        double x, z;
        int what; // 0 barricade, 1 paper, 2 steel, 3 popper
    } items[] = {{-0.6, 10.0, 1}, {-0.1, 10.2, 1}, {0.5, 9.8, 2}, {0.9, 10.0, 1}, {-0.9, 8.0, 0}, {0.3, 8.4, 3},
                 {1.0, 7.0, 0}, {-0.3, 7.5, 0}};
    for (const auto &item : items) {
        const QPointF base = v.at(item.x, 0, item.z);
        const double k = v.scaleAt(item.z);
        switch (item.what) {
        case 0: {
            const QRectF board(base.x() - k * 0.12, base.y() - k * 0.42, k * 0.24, k * 0.42);
            p.fillRect(board, QColor(176, 140, 96));
            p.setPen(QPen(QColor(110, 82, 50), std::max(1.0, k * 0.012)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(board);
            p.drawLine(board.topLeft(), board.bottomRight());
            p.setPen(Qt::NoPen);
            break;
        }
        case 1:
            drawPaperTarget(p, base, k * 0.36, true);
            break;
        case 2:
            drawSteelPlate(p, base - QPointF(0, k * 0.22), k * 0.05, k * 0.22, true);
            break;
        default:
            drawSteelPlate(p, base - QPointF(0, k * 0.26), k * 0.04, k * 0.26, false);
            break;
        }
    }
    // Flags on the berm, marking the range.
    for (double z : {4.0, 7.0, 10.0}) {
        const QPointF top = v.at(-1.8, 0.75, z);
        p.setPen(QPen(QColor(60, 60, 60), std::max(1.5, v.scaleAt(z) * 0.008)));
        p.drawLine(v.at(-1.8, 0.4, z), top);
        p.fillPath(polygon({top, top + QPointF(v.scaleAt(z) * 0.1, v.scaleAt(z) * 0.03), top + QPointF(0, v.scaleAt(z) * 0.06)}),
                   QColor(210, 50, 40));
    }
    finish(p, s, 0.06, 733, 90);
}

// The forest after the storm: a dark rainy sky, broken and leaning trunks in the fog and a fallen tree across the
// path. The distant forest fills the band from 25 % to 75 % across and 24 % to 50 % down, the part that the
// patrol's environment painter shows blurred above its horizon.
void drawStormBackdrop(QPainter &p, QSizeF s)
{
    const QColor fog(120, 136, 138);
    const QColor foliage(30, 54, 40);
    Dice dice(829);
    const double horizon = 0.49 * s.height();
    drawSky(p, s, horizon + 2, QColor(46, 56, 66), fog, 9, 829, QColor(70, 80, 90, 160));
    drawSkyline(p, s, 0.31 * s.height(), horizon + 2, 46, mix(foliage, fog, 0.65), 830, true);
    for (int i = 0; i < 140; ++i)
        p.fillRect(QRectF(dice.uniform(0, s.width()), 0.38 * s.height(), dice.uniform(2, 4), horizon - 0.38 * s.height()),
                   mix(QColor(60, 50, 44), fog, 0.6));
    for (const auto &row : {std::tuple{50, 0.22, 0.48, 6.0}, std::tuple{24, 0.32, 0.32, 14.0}}) {
        const auto [count, height, haze, foot] = row;
        for (int i = 0; i < count; ++i) {
            const double x = dice.uniform(-0.02, 1.02) * s.width();
            const double base = horizon + foot * dice.uniform(0.6, 1.2);
            const double h = height * s.height() * dice.uniform(0.7, 1.2);
            const double lean = dice.uniform() < 0.25 ? dice.uniform(-0.35, 0.35) * h : 0.0; // storm-bent trunks
            const double w = foot * 0.6 * dice.uniform(0.7, 1.3);
            p.fillPath(polygon({QPointF(x - w / 2, base), QPointF(x + w / 2, base), QPointF(x + lean + w * 0.3, base - h),
                                QPointF(x + lean - w * 0.3, base - h)}),
                       mix(QColor(70, 54, 42), fog, haze + 0.08));
            if (dice.uniform() < 0.2)
                continue; // a snapped trunk without its crown
            for (int k = 0; k < 4 + dice.below(4); ++k) {
                QPainterPath crown;
                crown.addEllipse(QPointF(x + lean + dice.uniform(-0.1, 0.1) * h, base - h * dice.uniform(0.72, 1.02)),
                                 h * dice.uniform(0.06, 0.12), h * dice.uniform(0.04, 0.08));
                p.fillPath(crown, mix(shade(foliage, dice.uniform(-0.12, 0.1)), fog, haze));
            }
        }
    }
    const QRectF groundRect(0, horizon, s.width(), s.height() - horizon);
    p.fillRect(groundRect, verticalGradient(groundRect, {mix(QColor(64, 72, 50), fog, 0.5), QColor(56, 62, 40), QColor(36, 40, 28)}));
    Perspective view{s, horizon / s.height(), 0.3, 1.0};
    QPainterPath track;
    track.moveTo(view.at(-0.3, 0, 1));
    track.cubicTo(view.at(-0.2, 0, 2), view.at(0.15, 0, 4), view.at(0.02, 0, 12));
    track.lineTo(view.at(0.06, 0, 12));
    track.cubicTo(view.at(0.25, 0, 4), view.at(0.1, 0, 2), view.at(0.3, 0, 1));
    track.closeSubpath();
    p.fillPath(track, verticalGradient(track.boundingRect(), {mix(QColor(110, 92, 70), fog, 0.5), QColor(86, 70, 52)}));
    // Puddles on the path.
    for (int i = 0; i < 7; ++i) {
        const double z = dice.uniform(1.3, 6);
        QPainterPath puddle;
        puddle.addEllipse(view.at(dice.uniform(-0.1, 0.15), 0, z), view.scaleAt(z) * 0.08, view.scaleAt(z) * 0.016);
        p.fillPath(puddle, QColor(110, 124, 130, 120));
    }
    // A fallen trunk across the path, its root plate up on the left.
    const QPointF a = view.at(-0.7, 0.02, 2.6), b = view.at(0.6, 0.05, 3.2);
    strokeLimb(p, {a, b}, view.scaleAt(2.9) * 0.06, QColor(74, 60, 46));
    QPainterPath rootPlate;
    rootPlate.addEllipse(a + QPointF(-view.scaleAt(2.6) * 0.02, -view.scaleAt(2.6) * 0.06), view.scaleAt(2.6) * 0.06, view.scaleAt(2.6) * 0.1);
    fillLit(p, rootPlate, QColor(70, 56, 40), 0.2);
    for (double x : {0.05, 0.14, 0.86, 0.95}) {
        const QPointF base(x * s.width(), s.height() * dice.uniform(0.82, 0.9));
        drawTree(p, base, s.height() * dice.uniform(0.9, 1.1), TreeKind::pine, foliage, dice, 0.15, fog);
    }
    // Rain over everything.
    p.setPen(QPen(QColor(200, 210, 220, 60), 1.5));
    for (int i = 0; i < 900; ++i) {
        const QPointF c(dice.uniform(0, s.width()), dice.uniform(0, s.height()));
        p.drawLine(c, c + QPointF(-6, 28));
    }
    finish(p, s, 0.05, 829, 120);
}

// ---- side covers of the routes ------------------------------------------------------------------------------

// The factory: a concrete pillar, scarred and banded, with a machine cabinet at its foot.
void drawFactoryCover(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.04);
    Dice dice(17);
    const QRectF pillar = part(r, 0.0, 0.0, 0.42, 1.0);
    p.fillRect(pillar, horizontalGradient(pillar, {QColor(150, 154, 150), QColor(170, 172, 166), QColor(104, 108, 106)}));
    p.setPen(QPen(QColor(90, 94, 92), 3));
    for (int i = 0; i < 12; ++i) {
        const QPointF c = at(pillar, dice.uniform(0.1, 0.9), dice.uniform(0.05, 0.7));
        p.drawLine(c, c + QPointF(dice.uniform(-20, 20), dice.uniform(10, 40)));
    }
    for (int k = 0; k < 6; ++k)
        p.fillRect(part(pillar, 0, 0.78 + 0.03 * k, 1, 0.03), k % 2 ? QColor(30, 30, 30) : QColor(220, 176, 40));
    p.fillRect(part(pillar, 0, 0.0, 1, 0.04), QColor(110, 114, 110));
    // The machine: a steel cabinet with a control panel, a gauge and pipes climbing the pillar.
    const QRectF machine = part(r, 0.3, 0.4, 0.7, 0.6);
    QPainterPath body;
    body.addRoundedRect(machine, 8, 8);
    fillLit(p, body, QColor(70, 100, 110), 0.2);
    const QRectF panel = part(machine, 0.1, 0.1, 0.45, 0.35);
    p.fillRect(panel, QColor(40, 50, 54));
    for (int k = 0; k < 3; ++k) {
        p.setBrush(k == 0 ? QColor(220, 60, 40) : QColor(90, 200, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(at(panel, 0.2 + 0.3 * k, 0.3), panel.height() * 0.12, panel.height() * 0.12);
    }
    p.fillRect(part(panel, 0.1, 0.6, 0.8, 0.2), QColor(130, 170, 120));
    const QPointF gauge = at(machine, 0.78, 0.26);
    p.setBrush(QColor(230, 230, 220));
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.drawEllipse(gauge, machine.width() * 0.1, machine.width() * 0.1);
    p.drawLine(gauge, gauge + QPointF(machine.width() * 0.06, -machine.width() * 0.04));
    p.fillRect(part(machine, 0.0, 0.86, 1.0, 0.14), QColor(40, 44, 46));
    for (int k = 0; k < 6; ++k)
        p.fillRect(part(machine, 0.08 + 0.15 * k, 0.6, 0.08, 0.2), QColor(50, 70, 78));
    strokeLimb(p, {at(machine, 0.15, 0.0), at(r, 0.45, 0.35), at(r, 0.45, 0.02)}, r.width() * 0.06, QColor(150, 90, 60));
    strokeLimb(p, {at(machine, 0.35, 0.0), at(r, 0.6, 0.42), at(r, 0.6, 0.2)}, r.width() * 0.045, QColor(120, 130, 134));
}

// The port: a shipping container seen from its long side, corrugated, with corner castings and its lettering.
void drawPortCover(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor colour(176, 62, 44);
    p.fillRect(r, verticalGradient(r, {shade(colour, 0.15), colour, shade(colour, -0.3)}));
    for (int k = 0; k < 60; ++k) {
        const double x = r.left() + (k + 0.5) * r.width() / 60;
        p.fillRect(QRectF(x - r.width() / 240, r.top() + r.height() * 0.06, r.width() / 120, r.height() * 0.88),
                   k % 2 ? shade(colour, -0.25) : shade(colour, 0.12));
    }
    p.fillRect(part(r, 0, 0, 1, 0.06), shade(colour, -0.35));
    p.fillRect(part(r, 0, 0.94, 1, 0.06), shade(colour, -0.45));
    for (double x : {0.0, 0.975})
        for (double y : {0.0, 0.9})
            p.fillRect(part(r, x, y, 0.025, 0.1), QColor(60, 50, 46));
    p.fillRect(part(r, 0.06, 0.2, 0.34, 0.14), QColor(236, 232, 224));
    p.fillRect(part(r, 0.07, 0.22, 0.32, 0.1), shade(colour, -0.1));
    p.setPen(QPen(QColor(236, 232, 224), r.height() * 0.035));
    for (int k = 0; k < 4; ++k)
        p.drawLine(at(r, 0.6 + 0.08 * k, 0.2), at(r, 0.64 + 0.08 * k, 0.2));
    p.fillRect(part(r, 0.6, 0.28, 0.3, 0.04), QColor(236, 232, 224));
    // Rust streaks.
    Dice dice(23);
    for (int i = 0; i < 14; ++i) {
        const QRectF streak = part(r, dice.uniform(0.02, 0.96), 0.06, 0.006, dice.uniform(0.1, 0.5));
        p.fillRect(streak, verticalGradient(streak, {QColor(100, 50, 30, 140), QColor(100, 50, 30, 0)}));
    }
}

// A car seen from behind and a little from its side, as it stands in a bay.
void drawCarFromBehind(QPainter &p, const QRectF &r, const QColor &paint)
{
    // The side of the body recedes on the right; the rear face fills the left three quarters and hides the join.
    const QRectF rear = part(r, 0.0, 0.0, 0.78, 1.0);
    const QPainterPath side = polygon({at(r, 0.62, 0.04), at(r, 0.9, 0.12), at(r, 0.97, 0.34), at(r, 1.0, 0.42), at(r, 1.0, 0.8),
                                       at(r, 0.76, 0.88), at(r, 0.7, 0.36)});
    p.fillPath(side, horizontalGradient(side.boundingRect(), {shade(paint, -0.2), shade(paint, -0.45)}));
    p.fillPath(polygon({at(r, 0.68, 0.08), at(r, 0.88, 0.15), at(r, 0.94, 0.33), at(r, 0.73, 0.35)}), QColor(40, 50, 60));
    p.fillRect(part(r, 0.76, 0.56, 0.24, 0.02), shade(paint, -0.6));
    p.setBrush(QColor(16, 16, 18));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(part(r, 0.86, 0.74, 0.11, 0.26), 10, 10); // the far-side rear wheel seen under the body
    p.drawRoundedRect(part(rear, 0.05, 0.8, 0.16, 0.2), 8, 8);
    p.drawRoundedRect(part(rear, 0.79, 0.8, 0.16, 0.2), 8, 8);
    QPainterPath body;
    body.addRoundedRect(part(rear, 0.0, 0.36, 1.0, 0.52), r.width() * 0.05, r.width() * 0.05);
    fillLit(p, body, paint, 0.22);
    QPainterPath cabin = polygon({at(rear, 0.06, 0.4), at(rear, 0.16, 0.04), at(rear, 0.84, 0.04), at(rear, 0.94, 0.4)});
    fillLit(p, cabin, shade(paint, -0.05), 0.2);
    QPainterPath glass = polygon({at(rear, 0.12, 0.36), at(rear, 0.2, 0.09), at(rear, 0.8, 0.09), at(rear, 0.88, 0.36)});
    p.fillPath(glass, verticalGradient(glass.boundingRect(), {QColor(130, 160, 180), QColor(30, 40, 52)}));
    p.setBrush(QColor(200, 26, 30));
    p.drawRoundedRect(part(rear, 0.03, 0.46, 0.2, 0.1), 6, 6);
    p.drawRoundedRect(part(rear, 0.77, 0.46, 0.2, 0.1), 6, 6);
    p.setBrush(QColor(236, 236, 230));
    p.drawRect(part(rear, 0.38, 0.6, 0.24, 0.09));
    p.fillRect(part(rear, 0.02, 0.78, 0.96, 0.07), QColor(30, 30, 32)); // the bumper's lower edge
}

void drawGarageCover(QPainter &p, QSizeF s)
{
    drawCarFromBehind(p, inside(s, 0.05), QColor(48, 74, 130));
}

// The night town: an advertising column with posters and a small dome roof.
void drawNightCover(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QRectF drum = part(r, 0.06, 0.12, 0.88, 0.8);
    p.fillRect(drum, horizontalGradient(drum, {QColor(70, 74, 70), QColor(130, 134, 120), QColor(50, 52, 50)}));
    const QColor posters[] = {QColor(200, 60, 60), QColor(240, 210, 90), QColor(60, 120, 190), QColor(230, 230, 220),
                              QColor(90, 160, 90)};
    Dice dice(31);
    for (int k = 0; k < 5; ++k) {
        const QRectF poster = part(drum, 0.1 + dice.uniform(-0.05, 0.05), 0.05 + 0.18 * k, 0.8, 0.16);
        p.fillRect(poster, horizontalGradient(poster, {shade(posters[k], -0.4), posters[k], shade(posters[k], -0.5)}));
        p.fillRect(part(poster, 0.2, 0.2, 0.6, 0.15), QColor(30, 30, 34, 180));
        p.fillRect(part(poster, 0.3, 0.55, 0.4, 0.1), QColor(30, 30, 34, 140));
    }
    QPainterPath dome;
    dome.moveTo(at(r, 0.0, 0.14));
    dome.cubicTo(at(r, 0.0, 0.0), at(r, 1.0, 0.0), at(r, 1.0, 0.14));
    dome.closeSubpath();
    fillLit(p, dome, QColor(46, 80, 70), 0.25);
    p.fillRect(part(r, 0.47, 0.0, 0.06, 0.04), QColor(46, 80, 70));
    p.fillRect(part(r, 0.0, 0.12, 1.0, 0.03), QColor(36, 60, 54));
    p.fillRect(part(r, 0.02, 0.92, 0.96, 0.08), QColor(40, 62, 56));
}

// The range: a plywood barricade on a timber frame with a shooting port.
void drawRangeCover(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor ply(196, 160, 112), timber(140, 104, 66);
    QPainterPath wall;
    wall.addRect(part(r, 0.04, 0.0, 0.92, 0.94));
    QPainterPath port;
    port.addRect(part(r, 0.3, 0.22, 0.4, 0.16));
    p.fillPath(wall.subtracted(port), verticalGradient(r, {shade(ply, 0.1), ply, shade(ply, -0.2)}));
    p.setPen(QPen(shade(ply, -0.3), 2));
    Dice dice(41);
    for (int i = 0; i < 30; ++i) {
        const double y = dice.uniform(0.02, 0.92);
        p.drawLine(at(r, 0.06, y), at(r, dice.uniform(0.3, 0.94), y + dice.uniform(-0.01, 0.01)));
    }
    for (double x : {0.0, 0.46, 0.92})
        p.fillRect(part(r, x, 0.0, 0.08, 1.0), horizontalGradient(part(r, x, 0, 0.08, 1), {shade(timber, 0.15), shade(timber, -0.25)}));
    p.fillRect(part(r, 0.04, 0.52, 0.92, 0.06), timber);
    p.fillRect(part(r, 0.0, 0.94, 1.0, 0.06), shade(timber, -0.2));
    p.setPen(QPen(shade(timber, -0.5), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(part(r, 0.3, 0.22, 0.4, 0.16));
}

// ---- props and obstacles ------------------------------------------------------------------------------------

// An industrial double gate of ribbed steel, two leaves meeting in the middle, with lock bars and handles. The
// factory's gate and the port container's doors both use it.
void drawGate(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor steel(86, 110, 124);
    for (int leaf = 0; leaf < 2; ++leaf) {
        const QRectF l = part(r, leaf * 0.5, 0, 0.5, 1);
        p.fillRect(l, verticalGradient(l, {shade(steel, 0.12), steel, shade(steel, -0.3)}));
        for (int k = 0; k < 10; ++k) {
            const QRectF rib = part(l, 0.06 + k * 0.09, 0.04, 0.045, 0.92);
            p.fillRect(rib, horizontalGradient(rib, {shade(steel, 0.25), shade(steel, -0.35)}));
        }
        p.setPen(QPen(shade(steel, -0.55), 6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(l.adjusted(3, 3, -3, -3));
        // Lock bars with their handles, near the seam.
        for (double x : {leaf ? 0.12 : 0.82, leaf ? 0.3 : 0.64}) {
            p.setPen(QPen(QColor(170, 176, 176), l.width() * 0.025, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at(l, x, 0.02), at(l, x, 0.98));
            p.setPen(QPen(QColor(60, 62, 64), l.width() * 0.03, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at(l, x, 0.55), at(l, x + (leaf ? 0.1 : -0.1), 0.62));
        }
    }
    p.fillRect(part(r, 0.497, 0, 0.006, 1), QColor(20, 24, 26));
    p.fillRect(part(r, 0.62, 0.12, 0.22, 0.1), QColor(220, 180, 40));
    p.setPen(QPen(QColor(30, 30, 30), r.height() * 0.012));
    p.drawText(part(r, 0.62, 0.12, 0.22, 0.1), Qt::AlignCenter, QStringLiteral("!"));
}

// A machine standing free: a cabinet with a round housing on top (a motor or a flywheel), pipes and a panel.
void drawMachine(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor paint(214, 150, 40);
    const QRectF cabinet = part(r, 0.0, 0.3, 1.0, 0.7);
    QPainterPath body;
    body.addRoundedRect(cabinet, 10, 10);
    fillLit(p, body, paint, 0.22);
    QPainterPath housing;
    housing.addEllipse(at(r, 0.5, 0.2), r.width() * 0.33, r.height() * 0.2);
    fillLit(p, housing, QColor(90, 96, 100), 0.3);
    p.setBrush(QColor(50, 54, 58));
    p.setPen(Qt::NoPen);
    p.drawEllipse(at(r, 0.5, 0.2), r.width() * 0.12, r.height() * 0.075);
    p.fillRect(part(cabinet, 0.1, 0.12, 0.5, 0.3), QColor(40, 44, 48));
    for (int k = 0; k < 4; ++k) {
        p.setBrush(k == 0 ? QColor(220, 40, 30) : QColor(120, 210, 110));
        p.drawEllipse(at(cabinet, 0.18 + 0.12 * k, 0.28), cabinet.width() * 0.035, cabinet.width() * 0.035);
    }
    p.fillRect(part(cabinet, 0.0, 0.88, 1.0, 0.12), QColor(40, 40, 40));
    for (int k = 0; k < 7; ++k)
        p.fillRect(part(cabinet, 0.08 + 0.12 * k, 0.6, 0.06, 0.2), shade(paint, -0.35));
    strokeLimb(p, {at(cabinet, 0.85, 0.1), at(cabinet, 0.85, 0.5), at(cabinet, 0.97, 0.55)}, r.width() * 0.05, QColor(110, 116, 120));
}

// The driver's door of a car, opened: the window frame above, the panel with its handle and trim below.
void drawCarDoor(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor paint(48, 74, 130);
    QPainterPath door = polygon({at(r, 0.0, 0.42), at(r, 0.1, 0.02), at(r, 0.72, 0.02), at(r, 1.0, 0.42), at(r, 1.0, 0.9),
                                 at(r, 0.92, 1.0), at(r, 0.0, 1.0)});
    QPainterPath window = polygon({at(r, 0.08, 0.4), at(r, 0.15, 0.08), at(r, 0.69, 0.08), at(r, 0.9, 0.4)});
    fillLit(p, door.subtracted(window), paint, 0.22);
    p.fillPath(window, verticalGradient(window.boundingRect(), {QColor(150, 176, 196, 235), QColor(50, 64, 80, 235)}));
    p.fillRect(part(r, 0.0, 0.42, 1.0, 0.03), QColor(30, 30, 34));
    p.fillRect(part(r, 0.55, 0.52, 0.2, 0.05), QColor(200, 204, 210));
    p.fillRect(part(r, 0.04, 0.74, 0.92, 0.04), shade(paint, -0.35));
    p.setPen(QPen(shade(paint, -0.55), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(door);
    p.fillRect(part(r, 0.0, 0.5, 0.06, 0.12), QColor(70, 70, 74)); // hinge
}

// A hatchback's tailgate raised: the rear window over the painted panel with the lights and the number plate.
void drawCarHatch(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor paint(48, 74, 130);
    QPainterPath hatch;
    hatch.addRoundedRect(r, r.height() * 0.12, r.height() * 0.12);
    fillLit(p, hatch, paint, 0.22);
    QPainterPath glass = polygon({at(r, 0.1, 0.08), at(r, 0.9, 0.08), at(r, 0.86, 0.55), at(r, 0.14, 0.55)});
    p.fillPath(glass, verticalGradient(glass.boundingRect(), {QColor(140, 170, 190), QColor(30, 40, 54)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 26, 30));
    p.drawRoundedRect(part(r, 0.02, 0.6, 0.18, 0.16), 6, 6);
    p.drawRoundedRect(part(r, 0.8, 0.6, 0.18, 0.16), 6, 6);
    p.setBrush(QColor(236, 236, 230));
    p.drawRect(part(r, 0.38, 0.7, 0.24, 0.18));
    p.fillRect(part(r, 0.4, 0.74, 0.2, 0.1), QColor(236, 236, 230));
    p.setPen(QPen(QColor(30, 30, 40), 3));
    for (int k = 0; k < 5; ++k)
        p.drawLine(at(r, 0.42 + 0.035 * k, 0.75), at(r, 0.42 + 0.035 * k, 0.83));
    p.fillRect(part(r, 0.44, 0.6, 0.12, 0.05), QColor(190, 196, 200));
}

// A fallen trunk lying across the way: ridged bark, a pale cut face on the left, broken branch stumps.
void drawLog(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    Dice dice(53);
    QPainterPath trunk;
    trunk.addRoundedRect(part(r, 0.03, 0.0, 0.97, 1.0), r.height() * 0.45, r.height() * 0.5);
    p.fillPath(trunk, verticalGradient(r, {QColor(120, 96, 70), QColor(92, 70, 50), QColor(50, 38, 28)}));
    p.save();
    p.setClipPath(trunk);
    p.setPen(QPen(QColor(46, 34, 24, 200), 3));
    for (int i = 0; i < 60; ++i) {
        const double x = dice.uniform(0.06, 0.98), y = dice.uniform(0.05, 0.95);
        p.drawLine(at(r, x, y), at(r, x + dice.uniform(0.04, 0.12), y + dice.uniform(-0.05, 0.05)));
    }
    for (int i = 0; i < 14; ++i) {
        QPainterPath moss;
        moss.addEllipse(at(r, dice.uniform(0.1, 0.95), dice.uniform(0.05, 0.3)), r.width() * dice.uniform(0.02, 0.05), r.height() * 0.1);
        p.fillPath(moss, QColor(80, 110, 50, 170));
    }
    p.restore();
    QPainterPath cut;
    cut.addEllipse(QRectF(at(r, 0.0, 0.0), at(r, 0.09, 1.0)));
    p.fillPath(cut, QColor(196, 160, 110));
    p.setPen(QPen(QColor(150, 110, 70), 2));
    p.setBrush(Qt::NoBrush);
    for (double k : {0.25, 0.5, 0.75})
        p.drawEllipse(at(r, 0.045, 0.5), r.width() * 0.045 * k, r.height() * 0.5 * k);
    for (double x : {0.35, 0.62, 0.84})
        p.fillRect(part(r, x, 0.1, 0.025, 0.2), QColor(80, 62, 44));
}

// A forklift driving to the right: counterweight behind, the cab under its guard, the mast and forks in front.
void drawForklift(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const QColor paint(232, 176, 30);
    // Mast and forks at the front (right).
    p.fillRect(part(r, 0.8, 0.0, 0.035, 0.92), QColor(60, 62, 66));
    p.fillRect(part(r, 0.86, 0.0, 0.035, 0.92), QColor(70, 72, 76));
    p.fillRect(part(r, 0.82, 0.55, 0.06, 0.3), QColor(50, 52, 56));
    p.fillRect(part(r, 0.84, 0.9, 0.16, 0.035), QColor(40, 40, 44));
    p.fillRect(part(r, 0.9, 0.45, 0.03, 0.46), QColor(40, 40, 44));
    // A pallet with parcels on the forks.
    p.fillRect(part(r, 0.87, 0.78, 0.13, 0.12), QColor(170, 130, 80));
    // The overhead guard of the cab.
    p.setPen(QPen(QColor(40, 40, 44), r.width() * 0.02, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(r, 0.3, 0.1), at(r, 0.75, 0.1));
    p.drawLine(at(r, 0.32, 0.1), at(r, 0.3, 0.5));
    p.drawLine(at(r, 0.74, 0.1), at(r, 0.76, 0.45));
    // Body with counterweight.
    QPainterPath body = polygon({at(r, 0.02, 0.55), at(r, 0.1, 0.45), at(r, 0.36, 0.45), at(r, 0.42, 0.6), at(r, 0.8, 0.6),
                                 at(r, 0.8, 0.86), at(r, 0.0, 0.86)});
    fillLit(p, body, paint, 0.2);
    p.fillRect(part(r, 0.0, 0.8, 0.8, 0.06), QColor(40, 40, 44));
    // The seat, the wheel and the driver.
    p.fillRect(part(r, 0.36, 0.4, 0.08, 0.2), QColor(30, 30, 30));
    p.setPen(QPen(QColor(30, 30, 30), r.width() * 0.012));
    p.drawLine(at(r, 0.58, 0.6), at(r, 0.62, 0.38));
    p.drawLine(at(r, 0.57, 0.36), at(r, 0.67, 0.4));
    QPainterPath driver;
    driver.addEllipse(at(r, 0.46, 0.22), r.width() * 0.04, r.height() * 0.06);
    fillLit(p, driver, QColor(210, 170, 136));
    QPainterPath helmet;
    helmet.addEllipse(at(r, 0.46, 0.18), r.width() * 0.045, r.height() * 0.04);
    p.fillPath(helmet, QColor(240, 200, 40));
    strokeLimb(p, {at(r, 0.46, 0.3), at(r, 0.46, 0.48)}, r.width() * 0.06, QColor(240, 120, 30));
    strokeLimb(p, {at(r, 0.47, 0.34), at(r, 0.58, 0.4)}, r.width() * 0.03, QColor(240, 120, 30));
    // Wheels.
    for (const auto &[x, radius] : {std::pair{0.17, 0.13}, std::pair{0.68, 0.15}}) {
        const QPointF c = at(r, x, 1.0 - radius * r.width() / r.height() * 0.9);
        const double rad = radius * r.width() * 0.55;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 24, 26));
        p.drawEllipse(c, rad, rad);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(c, rad * 0.45, rad * 0.45);
    }
    p.setBrush(QColor(255, 140, 20));
    p.drawEllipse(at(r, 0.32, 0.07), r.width() * 0.015, r.width() * 0.015); // the beacon
}

// A seated person in profile at the café table, facing `towards` (+1 right, -1 left), `H` pixels standing height.
void drawSeated(QPainter &p, QPointF seat, double H, double towards, const QColor &top, const QColor &legs, const QColor &hair,
                bool longHair)
{
    const QPointF hip = seat;
    const QPointF knee = hip + QPointF(towards * 0.22 * H, 0);
    const QPointF foot = knee + QPointF(towards * 0.02 * H, 0.24 * H);
    strokeLimb(p, {hip, knee, foot}, 0.07 * H, legs);
    const QPointF shoulder = hip + QPointF(towards * 0.02 * H, -0.3 * H);
    strokeLimb(p, {hip, shoulder}, 0.13 * H, top);
    strokeLimb(p, {shoulder + QPointF(0, 0.02 * H), shoulder + QPointF(towards * 0.12 * H, 0.12 * H),
                   shoulder + QPointF(towards * 0.24 * H, 0.1 * H)},
               0.05 * H, shade(top, -0.1));
    const QPointF head = shoulder + QPointF(towards * 0.02 * H, -0.11 * H);
    if (longHair) {
        QPainterPath back;
        back.addRoundedRect(QRectF(head.x() - towards * 0.07 * H - 0.035 * H, head.y() - 0.04 * H, 0.07 * H, 0.14 * H), 0.03 * H, 0.03 * H);
        p.fillPath(back, hair);
    }
    QPainterPath face;
    face.addEllipse(head, 0.055 * H, 0.065 * H);
    fillLit(p, face, QColor(214, 170, 136));
    QPainterPath top2;
    top2.addEllipse(head + QPointF(-towards * 0.01 * H, -0.03 * H), 0.058 * H, 0.04 * H);
    p.fillPath(top2, hair);
}

// Two people at a café table under a parasol, cups on the table, chairs beneath them.
void drawCafeGroup(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.05);
    const double H = r.height() * 0.95;
    // Parasol.
    p.setPen(QPen(QColor(70, 60, 50), r.width() * 0.012));
    p.drawLine(at(r, 0.5, 0.1), at(r, 0.5, 0.62));
    QPainterPath canopy = polygon({at(r, 0.18, 0.16), at(r, 0.5, 0.0), at(r, 0.82, 0.16)});
    fillLit(p, canopy, QColor(176, 40, 50), 0.2);
    for (double x : {0.18, 0.34, 0.5, 0.66})
        p.fillPath(polygon({at(r, x, 0.16), at(r, x + 0.08, 0.16), at(r, x + 0.04, 0.2)}), QColor(150, 30, 40));
    // Chairs.
    for (double x : {0.12, 0.8}) {
        p.setPen(QPen(QColor(50, 50, 56), r.width() * 0.01));
        p.drawLine(at(r, x, 0.68), at(r, x + 0.08, 0.68));
        p.drawLine(at(r, x, 0.68), at(r, x, 1.0));
        p.drawLine(at(r, x + 0.08, 0.68), at(r, x + 0.08, 1.0));
        const double back = x < 0.5 ? x : x + 0.08;
        p.drawLine(at(r, back, 0.68), at(r, back, 0.4));
    }
    drawSeated(p, at(r, 0.16, 0.66), H, +1, QColor(60, 90, 140), QColor(40, 44, 56), QColor(50, 36, 28), false);
    drawSeated(p, at(r, 0.84, 0.66), H, -1, QColor(190, 80, 110), QColor(50, 40, 60), QColor(140, 90, 50), true);
    // The table with its cups.
    p.setPen(QPen(QColor(60, 60, 64), r.width() * 0.015));
    p.drawLine(at(r, 0.5, 0.6), at(r, 0.5, 1.0));
    p.drawLine(at(r, 0.42, 1.0), at(r, 0.58, 1.0));
    QPainterPath top;
    top.addRoundedRect(part(r, 0.3, 0.58, 0.4, 0.04), 4, 4);
    fillLit(p, top, QColor(200, 196, 186));
    p.fillRect(part(r, 0.38, 0.52, 0.04, 0.06), QColor(240, 240, 236));
    p.fillRect(part(r, 0.57, 0.52, 0.04, 0.06), QColor(240, 240, 236));
}

// The forest cabin: dark wet logs, a shingled gable roof, a door and a shuttered window, a chimney.
void drawStormCabin(QPainter &p, QSizeF s)
{
    const QRectF r = inside(s, 0.04);
    const QColor wood(96, 70, 48);
    QPainterPath walls;
    walls.addRect(part(r, 0.06, 0.42, 0.88, 0.58));
    p.fillPath(walls, wood);
    for (int k = 0; k < 10; ++k) {
        const QRectF log = part(r, 0.04, 0.42 + 0.058 * k, 0.92, 0.058);
        QPainterPath round;
        round.addRoundedRect(log, log.height() * 0.5, log.height() * 0.5);
        p.fillPath(round, verticalGradient(log, {shade(wood, 0.18), wood, shade(wood, -0.4)}));
    }
    // Door and window.
    const QRectF door = part(r, 0.58, 0.6, 0.16, 0.4);
    p.fillRect(door, verticalGradient(door, {QColor(70, 50, 34), QColor(50, 36, 24)}));
    p.setPen(QPen(QColor(36, 26, 18), 3));
    for (double x : {0.33, 0.66})
        p.drawLine(at(door, x, 0.02), at(door, x, 0.98));
    p.setBrush(QColor(180, 170, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(at(door, 0.85, 0.55), door.width() * 0.05, door.width() * 0.05);
    const QRectF window = part(r, 0.2, 0.56, 0.18, 0.16);
    p.fillRect(window, QColor(240, 190, 110));
    p.setPen(QPen(QColor(40, 30, 20), 5));
    p.drawLine(at(window, 0.5, 0), at(window, 0.5, 1));
    p.drawLine(at(window, 0, 0.5), at(window, 1, 0.5));
    p.fillRect(part(r, 0.12, 0.55, 0.07, 0.18), QColor(60, 90, 60));
    p.fillRect(part(r, 0.39, 0.55, 0.07, 0.18), QColor(60, 90, 60));
    // Chimney, then the roof over it.
    p.fillRect(part(r, 0.7, 0.04, 0.08, 0.26), QColor(110, 100, 96));
    QPainterPath roof = polygon({at(r, 0.0, 0.46), at(r, 0.5, 0.08), at(r, 1.0, 0.46)});
    fillLit(p, roof, QColor(60, 62, 58), 0.2);
    p.save();
    p.setClipPath(roof);
    p.setPen(QPen(QColor(40, 42, 40), 3));
    for (double y = 0.1; y < 0.47; y += 0.04)
        p.drawLine(at(r, 0.0, y), at(r, 1.0, y));
    p.restore();
    p.setPen(QPen(QColor(36, 30, 24), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(r, 0.0, 0.46), at(r, 0.5, 0.08));
    p.drawLine(at(r, 0.5, 0.08), at(r, 1.0, 0.46));
}

// ---- floors ---------------------------------------------------------------------------------------------------

// Factory concrete: slabs with joints along the tile's edges and across its middle, stains and hairline cracks.
void concreteMarks(QPainter &p, double size, Dice &dice)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 18; ++i) {
        QPainterPath stain;
        stain.addEllipse(QPointF(dice.uniform(0, size), dice.uniform(0, size)), dice.uniform(14, 60), dice.uniform(10, 40));
        p.fillPath(stain, QColor(50, 52, 50, int(dice.uniform(14, 40))));
    }
    p.setPen(QPen(QColor(70, 72, 70, 150), 1.2));
    for (int i = 0; i < 10; ++i) {
        QPointF a(dice.uniform(0, size), dice.uniform(0, size));
        QPainterPath crack;
        crack.moveTo(a);
        for (int k = 0; k < 6; ++k) {
            a += QPointF(dice.uniform(-18, 18), dice.uniform(4, 18));
            crack.lineTo(a);
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(crack);
    }
    p.setPen(QPen(QColor(58, 60, 58, 200), 4));
    for (double t : {0.0, 0.5}) {
        p.drawLine(QPointF(t * size, 0), QPointF(t * size, size));
        p.drawLine(QPointF(0, t * size), QPointF(size, t * size));
    }
}

// Town paving: rows of rectangular stone setts in running bond, 8 rows of 4 per tile, each stone its own tone.
QImage pavingFloor()
{
    const int size = 512;
    QImage image = tiledGround(size, QColor(70, 70, 72), QColor(110, 108, 104), 61, [](QPainter &, double, Dice &) {});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(67);
    const double w = size / 4.0, h = size / 8.0;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 4; ++column) {
            const double x = column * w - (row % 2 ? w / 2 : 0.0);
            const QColor tone = mix(QColor(128, 124, 118), QColor(168, 160, 150), dice.uniform());
            for (double shift : {0.0, double(size)}) { // the half stone at the left edge comes back at the right
                const QRectF stone(x + shift + 4, row * h + 4, w - 8, h - 8);
                QPainterPath path;
                path.addRoundedRect(stone, 8, 8);
                fillLit(p, path, tone, 0.12);
            }
        }
    p.end();
    return image;
}

// ---- walker sheets --------------------------------------------------------------------------------------------

AssetRecipe frontSheet(const QString &path, const Look &look, double height)
{
    return picture(path, sheetPixels, walkCycle([look, height](QPainter &p, QRectF cell, double phase) {
                       drawPerson(p, feetAt(cell, 0.5), height * cell.height(), phase, look);
                   }));
}

AssetRecipe sideSheet(const QString &path, const SideLook &look, double height)
{
    return picture(path, sheetPixels, walkCycle([look, height](QPainter &p, QRectF cell, double phase) {
                       // An armed figure stands a little back, so the pistol held out ahead stays inside the cell.
                       drawSideWalker(p, feetAt(cell, look.armed ? 0.48 : 0.5), height * cell.height(), phase, look);
                   }));
}

std::vector<AssetRecipe> walkerSheets()
{
    std::vector<AssetRecipe> all;

    Look gunman;
    gunman.hood = true;
    gunman.top = QColor(52, 58, 50);
    gunman.trousers = QColor(36, 38, 44);
    gunman.shoes = QColor(26, 24, 24);
    gunman.build = 1.1;
    gunman.leftHand = Carry::pistol;
    all.push_back(frontSheet(image("journey-opponent-male-v1.png"), gunman, 0.9));

    Look gunwoman;
    gunwoman.longHair = true;
    gunwoman.hair = QColor(24, 20, 18);
    gunwoman.top = QColor(40, 36, 40);
    gunwoman.trousers = QColor(50, 56, 80);
    gunwoman.build = 0.9;
    gunwoman.leftHand = Carry::pistol;
    all.push_back(frontSheet(image("journey-opponent-female-v2.png"), gunwoman, 0.86));

    Look worker;
    worker.top = QColor(70, 80, 96);
    worker.trousers = QColor(46, 60, 90);
    worker.vest = QColor(250, 120, 30);
    worker.helmet = QColor(240, 240, 236);
    worker.parcel = true;
    all.push_back(frontSheet(image("journey-port-worker-v1.png"), worker, 0.88));

    Look builder;
    builder.top = QColor(110, 90, 70);
    builder.trousers = QColor(80, 84, 60);
    builder.shoes = QColor(80, 56, 36);
    builder.vest = QColor(220, 240, 40);
    builder.helmet = QColor(250, 200, 30);
    builder.build = 1.12;
    all.push_back(frontSheet(image("journey-port-builder-v1.png"), builder, 0.9));

    Look womanWorker;
    womanWorker.longHair = true;
    womanWorker.hair = QColor(150, 96, 50);
    womanWorker.top = QColor(60, 110, 130);
    womanWorker.trousers = QColor(50, 56, 76);
    womanWorker.vest = QColor(250, 120, 30);
    womanWorker.build = 0.88;
    womanWorker.rightHand = Carry::briefcase;
    all.push_back(frontSheet(image("journey-port-woman-worker-v1.png"), womanWorker, 0.85));

    Look blue;
    blue.skirt = true;
    blue.longHair = true;
    blue.hair = QColor(200, 170, 110);
    blue.top = QColor(40, 90, 180);
    blue.trousers = QColor(30, 50, 120);
    blue.shoes = QColor(20, 20, 24);
    blue.build = 0.84;
    all.push_back(frontSheet(image("journey-night-woman-blue-v2.png"), blue, 0.86));

    Look red;
    red.skirt = true;
    red.longHair = true;
    red.hair = QColor(40, 26, 20);
    red.top = QColor(190, 36, 44);
    red.trousers = QColor(150, 24, 34);
    red.shoes = QColor(20, 20, 24);
    red.build = 0.82;
    red.rightHand = Carry::briefcase;
    all.push_back(frontSheet(image("journey-night-woman-red-v1.png"), red, 0.85));

    SideLook sideWorker;
    sideWorker.top = QColor(70, 80, 96);
    sideWorker.trousers = QColor(46, 60, 90);
    sideWorker.vest = QColor(250, 120, 30);
    sideWorker.helmet = QColor(250, 200, 30);
    all.push_back(sideSheet(image("event-worker-side-v1.png"), sideWorker, 0.8));

    SideLook cityWalker;
    cityWalker.top = QColor(130, 110, 80);
    cityWalker.trousers = QColor(50, 52, 60);
    cityWalker.hair = QColor(90, 64, 40);
    cityWalker.bag = true;
    all.push_back(sideSheet(image("event-city-side-v1.png"), cityWalker, 0.8));

    SideLook threat;
    threat.top = QColor(40, 42, 46);
    threat.trousers = QColor(30, 32, 38);
    threat.hair = QColor(30, 26, 24);
    threat.armed = true;
    all.push_back(sideSheet(image("event-threat-side-v1.png"), threat, 0.8));

    SideLook threatWoman;
    threatWoman.longHair = true;
    threatWoman.hair = QColor(30, 24, 22);
    threatWoman.top = QColor(70, 30, 36);
    threatWoman.trousers = QColor(34, 34, 40);
    threatWoman.armed = true;
    all.push_back(sideSheet(image("event-threat-woman-side-v1.png"), threatWoman, 0.78));
    return all;
}

} // namespace

std::vector<AssetRecipe> journeyPictures()
{
    std::vector<AssetRecipe> all{
        picture(image("journey-factory-backdrop-v1.png"), fullHd, drawFactoryBackdrop, true),
        picture(image("journey-port-backdrop-v1.png"), fullHd, drawPortBackdrop, true),
        picture(image("journey-garage-backdrop-v1.png"), fullHd, drawGarageBackdrop, true),
        picture(image("journey-night-backdrop-v1.png"), fullHd, drawNightBackdrop, true),
        picture(image("journey-range-backdrop-v1.png"), fullHd, drawRangeBackdrop, true),
        picture(image("journey-storm-backdrop-v1.png"), fullHd, drawStormBackdrop, true),
        picture(image("journey-factory-cover-v1.png"), QSize(640, 1024), drawFactoryCover),
        picture(image("journey-port-cover-v1.png"), QSize(1100, 500), drawPortCover),
        picture(image("journey-garage-cover-v1.png"), QSize(900, 620), drawGarageCover),
        picture(image("journey-night-cover-v1.png"), QSize(420, 1000), drawNightCover),
        picture(image("journey-range-cover-v1.png"), QSize(600, 820), drawRangeCover),
        tiledPicture(image("journey-concrete-floor-v1.png"), 512,
                     [] { return tiledGround(512, QColor(104, 108, 106), QColor(150, 152, 146), 71, concreteMarks); }),
        tiledPicture(image("journey-paving-floor-v1.png"), 512, pavingFloor),
        picture(image("prop-gate-v1.png"), QSize(900, 640), drawGate),
        picture(image("prop-machine-v1.png"), QSize(520, 640), drawMachine),
        picture(image("prop-car-door-v1.png"), QSize(560, 580), drawCarDoor),
        picture(image("prop-car-hatch-v1.png"), QSize(760, 400), drawCarHatch),
        picture(image("prop-log-v1.png"), QSize(1200, 200), drawLog),
        picture(image("journey-port-forklift-v1.png"), QSize(900, 760), drawForklift),
        picture(image("event-cafe-group-v1.png"), QSize(900, 600), drawCafeGroup),
        picture(image("journey-storm-cabin-v1.png"), QSize(1000, 760), drawStormCabin),
    };
    for (auto &sheet : walkerSheets())
        all.push_back(std::move(sheet));
    return all;
}

} // namespace velkor::forge
