// Stage backgrounds and scene backdrops: believable ranges, forests and streets in one-point perspective,
// 1920 x 1080, fully opaque. Scenes draw their own targets over them, so the pictures keep their middles calm.
#include "asset_recipe.h"
#include "backdrop_kit.h"

#include <QVector3D>

#include <cmath>
#include <numbers>
#include <functional>

namespace velkor::forge {

namespace {

using std::numbers::pi;

// ---- indoor ranges ---------------------------------------------------------------------------------------

enum class BackStop { rubberBerm, steelTrap, concrete, plywood };

// Settings for one indoorRange picture. Distances follow Perspective: x from -1 to 1 between the
// side walls, y in room heights, z from 1 at the picture plane into the depth.
struct IndoorStyle {
    // These four have no default and would stay invalid colours if left unset, so styles are
    // started through indoorColours, which asks for all of them.
    QColor floor, walls, back, ceiling;
    QColor light = QColor(255, 236, 200);
    // Depth of the back wall. Back stops, targets and the far bay row are placed by subtracting
    // from it, so it should stay above 1.7: the steel plates stand at zBack - 0.7, which must lie
    // beyond the picture plane at 1.
    double zBack = 5.0;
    // Also a divisor: it sets the divider, target and booth positions, so it must be at least 1
    // when booths are drawn.
    int lanes = 5;
    bool baffles = true;
    // Acts in three places: the strength of the light pools, a black overlay that exists only
    // below 0, and the vignette. At -1 these are alpha 10, alpha 110 and strength 210; at 1 they
    // are 70, no overlay and 90.
    double ambient = 0.0;     // -1 dark .. 1 bright
    bool booths = false;      // shooting booths at the front
    bool panels = true;       // acoustic panels on the side walls
    BackStop backStop = BackStop::rubberBerm;
    bool paperTargets = true;
    bool steelTargets = false;
    bool pillars = false;     // a parking garage's columns
    bool bayLines = false;    // painted parking bays instead of lanes
    // Painted after the built-in furniture but before mottling, darkening and vignette, so added
    // objects get the same finish as the room. Left empty, it is skipped.
    std::function<void(QPainter &, const Perspective &)> props;
    uint32_t seed = 1;
};

// Paints strictly back to front, since the painter keeps no depth: the shell first, then markings,
// back stop, targets, lights, baffles, pillars, booths and props, and last the effects over the
// whole picture. A new element must be inserted where it should cover and be covered.
void indoorRange(QPainter &p, QSizeF s, const IndoorStyle &st)
{
    // With the horizon at 0.47 and the eye at 0.42, k is 0.53 / 0.42, about 1.262. The floor at z
    // = 1 then lands exactly on the bottom edge, while the ceiling there lies about 0.26 of the
    // height above the top edge and first enters the picture near z = 1.56.
    Perspective v{s, 0.47, 0.42, 1.0};
    const double zb = st.zBack;
    // Only the side panels draw from these dice, so switching panels on or off changes no other
    // part of the room.
    Dice dice(st.seed);
    // Ceiling, walls, floor, back wall.
    const QPainterPath ceiling = v.quad({{-1, 1, 1}, {1, 1, 1}, {1, 1, float(zb)}, {-1, 1, float(zb)}});
    p.fillPath(ceiling, verticalGradient(ceiling.boundingRect(), {shade(st.ceiling, -0.35), st.ceiling}));
    for (double side : {-1.0, 1.0}) {
        // QVector3D holds floats, and brace initialisation refuses a narrowing from a double
        // variable, hence the float() casts here and in the other quads.
        const QPainterPath wall = v.quad({{float(side), 0, 1}, {float(side), 1, 1}, {float(side), 1, float(zb)}, {float(side), 0, float(zb)}});
        // The gradient is linear in pixels, not in depth. With zBack at 5 its middle falls at 1/z
        // = (1 + 0.2) / 2, so the halfway tone is already reached at z = 1.67 and most of the
        // wall's depth has the lighter half.
        QLinearGradient g(v.at(side, 0.5, 1), v.at(side, 0.5, zb));
        g.setColorAt(0, shade(st.walls, -0.3));
        g.setColorAt(1, shade(st.walls, 0.05));
        p.fillPath(wall, g);
    }
    const QPainterPath floor = v.quad({{-1, 0, 1}, {1, 0, 1}, {1, 0, float(zb)}, {-1, 0, float(zb)}});
    p.fillPath(floor, verticalGradient(floor.boundingRect(), {shade(st.floor, 0.05), shade(st.floor, -0.25)}));
    // A surface at a single depth stays an upright rectangle after projection, so two opposite
    // corners are enough. For zBack 5 at 1920 x 1080 it runs from about (768, 350) to (1152, 622).
    const QRectF back(v.at(-1, 1, zb), v.at(1, 0, zb));
    p.fillRect(back, verticalGradient(back, {shade(st.back, -0.1), st.back}));

    // Side wall panels and rails.
    p.setPen(Qt::NoPen);
    if (st.panels) {
        // Each panel is 0.34 deep on a step of 0.42, which leaves a strip of wall 0.08 deep
        // between neighbours. With zBack 5 the first runs from 1.15 to 1.49 and the last from 4.51
        // to 4.85.
        for (double side : {-1.0, 1.0})
            for (double z = 1.15; z < zb - 0.2; z += 0.42) {
                const QPainterPath panel = v.quad({{float(side), 0.18f, float(z)}, {float(side), 0.88f, float(z)},
                                                   {float(side), 0.88f, float(z + 0.34)}, {float(side), 0.18f, float(z + 0.34)}});
                p.fillPath(panel, shade(st.walls, dice.uniform(-0.12, -0.04)));
            }
    }
    // Rail and uprights come after the panels so that they show on top. The uprights use the
    // panels' step of 0.42 but start at 1.0, so the second, at 1.42, crosses the first panel near
    // its far end.
    p.setPen(QPen(shade(st.walls, -0.35), 3));
    for (double side : {-1.0, 1.0}) {
        p.drawLine(v.at(side, 0.12, 1), v.at(side, 0.12, zb));
        for (double z = 1.0; z < zb; z += 0.42)
            p.drawLine(v.at(side, 0, z), v.at(side, 1, z));
    }

    // Floor markings: lanes or bays, and distance lines.
    if (st.bayLines) {
        // Two rows of bays with a free aisle between them. For a zBack of 7 the near row ends at
        // 1.6 and the far row runs from 6.1 to 6.8. This branch replaces both the lane dividers
        // and the distance lines.
        p.setPen(QPen(QColor(226, 214, 150, 200), 4));
        for (double x = -0.9; x <= 0.9; x += 0.3) {
            p.drawLine(v.at(x, 0, 1.0), v.at(x, 0, 1.6));
            p.drawLine(v.at(x, 0, zb - 0.9), v.at(x, 0, zb - 0.2));
        }
    } else {
        // Starts at 1 and stops before the lane count because the walls bound the outer lanes.
        // Five lanes give dividers at -0.6, -0.2, 0.2 and 0.6.
        for (int i = 1; i < st.lanes; ++i) {
            const double x = -1 + 2.0 * i / st.lanes;
            p.setPen(QPen(withAlpha(shade(st.floor, 0.35), 150), 3));
            p.drawLine(v.at(x, 0, 1), v.at(x, 0, zb));
        }
        // The depths are fixed, so a shallow room must drop those at or behind its back wall: with
        // zBack 3.2 the line at 4.0 is skipped.
        for (double z : {1.6, 2.2, 3.0, 4.0}) {
            if (z >= zb)
                continue;
            // Thins the line with distance but keeps it visible: 5 / 1.6 gives about 3.1 pixels,
            // while 5 / 4 would give 1.25 and is raised to 1.5.
            p.setPen(QPen(withAlpha(QColor(230, 200, 90), 150), std::max(1.5, 5.0 / z)));
            p.drawLine(v.at(-1, 0, z), v.at(1, 0, z));
        }
    }

    // Back stop.
    switch (st.backStop) {
    case BackStop::rubberBerm: {
        // Leans back: the foot is 0.5 in front of the wall and the upper edge touches the wall at
        // 0.55 of its height. The wall above stays visible.
        const QPainterPath berm = v.quad({{-1, 0, float(zb - 0.5)}, {1, 0, float(zb - 0.5)}, {1, 0.55f, float(zb)}, {-1, 0.55f, float(zb)}});
        p.fillPath(berm, verticalGradient(berm.boundingRect(), {QColor(40, 38, 36), QColor(22, 20, 19)}));
        break;
    }
    case BackStop::steelTrap: {
        // Steeper than the berm, from a foot 0.35 in front of the wall up to 0.7 on it. The seams
        // below use the same two depths, and must keep doing so to lie in the sloping surface.
        const QPainterPath trap = v.quad({{-1, 0, float(zb - 0.35)}, {1, 0, float(zb - 0.35)}, {1, 0.7f, float(zb)}, {-1, 0.7f, float(zb)}});
        p.fillPath(trap, verticalGradient(trap.boundingRect(), {QColor(92, 98, 100), QColor(46, 50, 52)}));
        p.setPen(QPen(QColor(40, 44, 46), 2));
        for (int i = 1; i < 8; ++i) {
            const double x = -1 + 2.0 * i / 8;
            p.drawLine(v.at(x, 0, zb - 0.35), v.at(x, 0.7, zb));
        }
        break;
    }
    case BackStop::concrete:
        // Joints lie on the wall itself, at heights 0.25, 0.5 and 0.75 and across at -0.75, -0.25,
        // 0.25 and 0.75, so the slabs are twice as wide in x units as they are high in y units.
        p.setPen(QPen(shade(st.back, -0.2), 2));
        for (double y = 0.25; y < 1; y += 0.25)
            p.drawLine(v.at(-1, y, zb), v.at(1, y, zb));
        for (double x = -0.75; x < 1; x += 0.5)
            p.drawLine(v.at(x, 0, zb), v.at(x, 1, zb));
        break;
    case BackStop::plywood:
        p.setPen(QPen(shade(st.back, -0.25), 2));
        for (double x = -1; x < 1; x += 0.25)
            p.drawLine(v.at(x, 0, zb), v.at(x, 1, zb));
        break;
    }

    // Targets on carriers at the back of each lane.
    if (st.paperTargets)
        for (int i = 0; i < st.lanes; ++i) {
            // The middle of lane i, halfway between its dividers: five lanes give -0.8, -0.4, 0,
            // 0.4 and 0.8.
            const double x = -1 + (2.0 * i + 1) / st.lanes;
            // Just in front of the rubber berm, whose foot is at zb - 0.5, so the target hangs
            // clear of the slope.
            const double z = zb - 0.6;
            p.setPen(QPen(QColor(40, 40, 40), 2));
            // The hanger ends at 0.62 because the target's foot is at 0.2 and it is 0.42 tall.
            // Change one of the three and the others must follow, or the target floats free of its
            // carrier.
            p.drawLine(v.at(x, 1, z), v.at(x, 0.62, z));
            drawPaperTarget(p, v.at(x, 0.2, z), v.scaleAt(z) * 0.42, false);
        }
    if (st.steelTargets)
        for (int i = 0; i < 5; ++i) {
            // Always five plates from -0.6 to 0.6, independent of the lane count. The post length
            // equals the centre's height of 0.22, both turned into pixels at the same depth.
            const double x = -0.6 + 0.3 * i;
            const double z = zb - 0.7;
            drawSteelPlate(p, v.at(x, 0.22, z), v.scaleAt(z) * 0.06, v.scaleAt(z) * 0.22, i % 2 == 0);
        }

    // Ceiling lights with pools of light below, then baffles.
    for (double z = 1.3; z < zb - 0.2; z += 0.8)
        for (double x : {-0.5, 0.0, 0.5}) {
            // A fitting lies flat in the ceiling plane, 0.24 across and 0.12 deep; its glow is
            // centred under its middle at 0.98, just below the ceiling.
            const QPainterPath fitting = v.quad({{float(x - 0.12), 1, float(z)}, {float(x + 0.12), 1, float(z)},
                                                 {float(x + 0.12), 1, float(z + 0.12)}, {float(x - 0.12), 1, float(z + 0.12)}});
            p.fillPath(fitting, shade(st.light, 0.3));
            glow(p, v.at(x, 0.98, z + 0.06), v.scaleAt(z) * 0.22, withAlpha(st.light, 120));
            const QPointF pool = v.at(x, 0, z + 0.3);
            QRadialGradient g(pool, v.scaleAt(z) * 0.5);
            // The ambient value shifts the pool's strength around 40: -0.4 gives alpha 28 and 0.7
            // gives 61.
            g.setColorAt(0, withAlpha(st.light, int(40 + 30 * st.ambient)));
            g.setColorAt(1, withAlpha(st.light, 0));
            p.save();
            // Keeps the pool off the walls. The clip has to be set before the transform below,
            // because Qt reads clip coordinates through the transform in force at that moment and
            // would otherwise squash the floor as well.
            p.setClipPath(floor);
            // Moving the centre to the origin, scaling and moving back flattens circle and
            // gradient around the pool's own centre: a point 100 pixels below it ends up 30 below.
            // Without the two moves the pool would also slide up the picture.
            p.translate(pool);
            p.scale(1, 0.3);
            p.translate(-pool);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(pool, v.scaleAt(z) * 0.5, v.scaleAt(z) * 0.5);
            p.restore();
        }
    if (st.baffles)
        for (double z = 1.1; z < zb - 0.4; z += 0.9) {
            // A full-width board that drops from the ceiling to 0.82 while running 0.18 deeper.
            // Baffles follow the lights so that they hide the fittings and glow they overlap in
            // the picture.
            const QPainterPath baffle = v.quad({{-1, 1, float(z)}, {1, 1, float(z)}, {1, 0.82f, float(z + 0.18)}, {-1, 0.82f, float(z + 0.18)}});
            p.fillPath(baffle, verticalGradient(baffle.boundingRect(), {shade(st.ceiling, -0.5), shade(st.ceiling, -0.25)}));
        }

    if (st.pillars)
        for (double z = 1.6; z < zb; z += 1.1)
            for (double x : {-0.62, 0.62}) {
                const QPainterPath front = v.quad({{float(x - 0.07), 0, float(z)}, {float(x + 0.07), 0, float(z)},
                                                   {float(x + 0.07), 1, float(z)}, {float(x - 0.07), 1, float(z)}});
                // The vanishing point is in the middle, so the visible flank of a pillar is the
                // one towards x = 0: the pillar at -0.62 shows its side at -0.55, the one at 0.62
                // at 0.55.
                const double sideX = x < 0 ? x + 0.07 : x - 0.07;
                const QPainterPath side = v.quad({{float(sideX), 0, float(z)}, {float(sideX), 1, float(z)},
                                                  {float(sideX), 1, float(z + 0.14)}, {float(sideX), 0, float(z + 0.14)}});
                p.fillPath(side, shade(st.walls, -0.3));
                p.fillPath(front, shade(st.walls, 0.05));
                // A yellow band over the lowest 0.15 of the front face, so it has to be filled
                // after that face.
                p.fillPath(v.quad({{float(x - 0.07), 0, float(z)}, {float(x + 0.07), 0, float(z)},
                                   {float(x + 0.07), 0.15f, float(z)}, {float(x - 0.07), 0.15f, float(z)}}),
                           QColor(214, 180, 40));
            }

    if (st.booths)
        for (int i = 0; i <= st.lanes; ++i) {
            // One partition more than there are lanes, because both walls get one: eight lanes
            // give nine, 0.25 apart. The partition at x = 0 is seen exactly edge-on, so its fill
            // has no width and only outline and ledge show.
            const double x = -1 + 2.0 * i / st.lanes;
            const QPainterPath booth = v.quad({{float(x), 0, 1.02f}, {float(x), 0.75f, 1.02f}, {float(x), 0.75f, 1.35f}, {float(x), 0, 1.35f}});
            p.fillPath(booth, verticalGradient(booth.boundingRect(), {shade(st.walls, 0.1), shade(st.walls, -0.2)}));
            p.setPen(QPen(shade(st.walls, -0.4), 3));
            // drawPath fills with the current brush as well as stroking, so the brush is cleared
            // to keep the gradient just painted.
            p.setBrush(Qt::NoBrush);
            p.drawPath(booth);
            p.fillPath(v.quad({{float(x - 0.04), 0.5f, 1.02f}, {float(x + 0.04), 0.5f, 1.02f}, {float(x + 0.04), 0.5f, 1.3f}, {float(x - 0.04), 0.5f, 1.3f}}),
                       shade(st.walls, -0.1));
        }

    // An empty std::function would throw when called, hence the test.
    if (st.props)
        st.props(p, v);

    // Overall exposure and falloff.
    QImage *device = dynamic_cast<QImage *>(p.device());
    // mottle works on a QImage, not on the painter. For another paint device the cast gives null
    // and only this texture is left out. It comes before the darkening and vignette so that those
    // lie smoothly over it.
    if (device)
        mottle(*device, 0.07, 90, st.seed);
    // Only a negative ambient darkens here, for example -0.4 with alpha 44. Positive values act
    // through the light pools and the weaker vignette alone.
    if (st.ambient < 0)
        p.fillRect(QRectF(QPointF(0, 0), s), QColor(0, 0, 0, int(-st.ambient * 110)));
    // Darker rooms get heavier corners: strength 174 at an ambient of -0.4, 150 at 0 and 108 at
    // 0.7.
    vignette(p, s, int(150 - 60 * st.ambient));
}

// A barricade standing on the floor at (x, z), `w` wide.
void barricade(QPainter &p, const Perspective &v, double x, double z, double w, double h, const QColor &wood)
{
    // The width is in x units, of which the room has 2, and the height in room heights, so equal
    // numbers do not make a square. In the indoor view 0.3 by 0.45 at z = 2 is 144 pixels wide and
    // about 307 high.
    const QPainterPath face = v.quad({{float(x - w / 2), 0, float(z)}, {float(x + w / 2), 0, float(z)},
                                      {float(x + w / 2), float(h), float(z)}, {float(x - w / 2), float(h), float(z)}});
    fillLit(p, face, wood, 0.15);
    p.setPen(QPen(shade(wood, -0.4), 2));
    // Board joints every 0.1 of room height from the floor up, so a taller barricade gets more
    // boards, not wider ones.
    for (double y = 0.1; y < h; y += 0.1)
        p.drawLine(v.at(x - w / 2, y, z), v.at(x + w / 2, y, z));
    // Without this the outline's drawPath could fill the face again with whatever brush an earlier
    // step left behind.
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);
}

// Drawn straight in pixels from one projected foot point. Both sides derive from the vertical
// scale, so the proportions hold even in a view with a narrowed lateral. In the default outdoor
// view a barrel at z = 1.8 is about 278 pixels high and 172 wide.
void barrel(QPainter &p, const Perspective &v, double x, double z, const QColor &colour)
{
    const QPointF base = v.at(x, 0, z);
    const double h = v.scaleAt(z) * 0.3;
    const double w = h * 0.62;
    QPainterPath body;
    body.addRoundedRect(QRectF(base.x() - w / 2, base.y() - h, w, h), w * 0.1, w * 0.1);
    p.fillPath(body, horizontalGradient(body.boundingRect(), {shade(colour, -0.4), shade(colour, 0.2), shade(colour, -0.3)}));
    p.setPen(QPen(shade(colour, -0.5), std::max(1.0, h * 0.02)));
    for (double t : {0.2, 0.5, 0.8})
        p.drawLine(QPointF(base.x() - w / 2, base.y() - h * t), QPointF(base.x() + w / 2, base.y() - h * t));
}

// ---- outdoor ranges --------------------------------------------------------------------------------------

struct OutdoorStyle {
    QColor skyTop = QColor(96, 146, 200), skyBottom = QColor(200, 220, 232);
    QColor ground = QColor(98, 132, 66);
    QColor berm = QColor(112, 98, 70);
    double horizon = 0.46;
    // Depth of the back berm; 0 leaves out back and side berms and the distance boards. The gravel
    // pad's far edge and the target rows are derived from it too, so a style with 0 must leave
    // gravel and both target kinds off.
    double bermDepth = 5.0;
    bool sideBerms = true;
    bool roof = false;
    bool gravel = false;
    // The sides may differ; outdoorRange loops to the larger count and skips the side that has run
    // out.
    int treesLeft = 6, treesRight = 6;
    bool lake = false;
    bool paperTargets = false;
    bool steelTargets = false;
    bool distanceMarkers = false;
    // Applies only to the first colour of the ground gradient. Trees take their haze from their
    // own depth.
    double haze = 0.35;
    std::function<void(QPainter &, const Perspective &)> props;
    uint32_t seed = 2;
};

// Builds the scene from the sky forward: two skylines, ground, lake or gravel, berms, trees,
// targets, props, and finally the roof, which is nearest to the viewer and covers the rest.
void outdoorRange(QPainter &p, QSizeF s, const OutdoorStyle &st)
{
    Perspective v{s, st.horizon, 0.35, 1.0};
    Dice dice(st.seed);
    const double hy = st.horizon * s.height();
    // Sky and skylines reach 2 pixels below the horizon, so the ground's upper edge, which may
    // fall on a fraction of a pixel such as 496.8, has them beneath it and shows no seam.
    drawSky(p, s, hy + 2, st.skyTop, st.skyBottom, 9, st.seed);
    // Hills first, then the nearer tree line. The trees start lower and take less of the sky
    // colour, 0.3 against 0.55, which sets them in front; the seed offset gives them a different
    // outline.
    drawSkyline(p, s, hy - 70, hy + 2, 40, mix(QColor(70, 96, 90), st.skyBottom, 0.55), st.seed, false);
    drawSkyline(p, s, hy - 38, hy + 2, 36, mix(QColor(38, 66, 46), st.skyBottom, 0.3), st.seed + 7, true);
    // Ground.
    const QRectF groundRect(0, hy, s.width(), s.height() - hy);
    p.fillRect(groundRect, verticalGradient(groundRect, {mix(st.ground, st.skyBottom, st.haze), st.ground, shade(st.ground, -0.25)}));
    if (st.lake) {
        // The lake uses fixed fractions of the picture instead of the perspective: water from 0.55
        // to 0.72 of the height, shore on to 0.75. The horizon therefore has to stay above 0.55,
        // as a value of 0.5 does, or water would cover the sky.
        const QRectF water(0, s.height() * 0.55, s.width(), s.height() * 0.17);
        p.fillRect(water, verticalGradient(water, {QColor(120, 160, 180), QColor(70, 110, 130), QColor(56, 90, 100)}));
        p.setPen(QPen(QColor(210, 230, 240, 60), 2));
        // The ripples draw from the same dice as the trees further down, so adding or removing a
        // draw here rearranges the trees for a given seed.
        for (int i = 0; i < 40; ++i) {
            const double y = water.top() + dice.uniform(0.05, 0.95) * water.height();
            const double x = dice.uniform(0, 1) * s.width();
            p.drawLine(QPointF(x, y), QPointF(x + dice.uniform(20, 80), y));
        }
        const QRectF shore(0, s.height() * 0.72, s.width(), s.height() * 0.03);
        p.fillRect(shore, QColor(150, 136, 100));
    }
    if (st.gravel) {
        // Wider than the room, so the pad fills the bottom edge and its sides only enter the
        // picture beyond z = 1.2. It ends at the berm's depth and is painted first, which lets the
        // berm stand on it.
        const QPainterPath pad = v.quad({{-1.2f, 0, 1}, {1.2f, 0, 1}, {1.2f, 0, float(st.bermDepth)}, {-1.2f, 0, float(st.bermDepth)}});
        p.fillPath(pad, verticalGradient(pad.boundingRect(), {QColor(170, 160, 140), QColor(140, 130, 112)}));
    }
    // Back berm and side berms.
    const double zb = st.bermDepth;
    if (zb > 0) {
        QPainterPath berm;
        // The outline starts at the left foot, follows a crest that wavers a little around half a
        // room height, and ends at the right foot. The noise takes the style's seed, so the crest
        // is the same on each run. The crest lies above the eye height of 0.35 and so rises over
        // the horizon, by about 50 pixels at depth 5.
        berm.moveTo(v.at(-2.2, 0, zb));
        for (double x = -2.2; x <= 2.2; x += 0.1)
            berm.lineTo(v.at(x, 0.5 + 0.04 * valueNoise(x * 3, 0, st.seed), zb));
        berm.lineTo(v.at(2.2, 0, zb));
        berm.closeSubpath();
        p.fillPath(berm, verticalGradient(berm.boundingRect(), {shade(st.berm, 0.1), st.berm, shade(st.berm, -0.15)}));
        if (st.sideBerms)
            for (double side : {-1.0, 1.0}) {
                // The inner foot runs along x = 1, the edge of the picture at z = 1, and the crest
                // is further out at 1.25 and 0.45 high, so the bank slopes up and away from the
                // range.
                const QPainterPath sideBerm = v.quad({{float(side * 1.0), 0, 1}, {float(side * 1.25), 0.45f, 1},
                                                      {float(side * 1.25), 0.45f, float(zb)}, {float(side * 1.0), 0, float(zb)}});
                p.fillPath(sideBerm, verticalGradient(sideBerm.boundingRect(), {shade(st.berm, 0.05), shade(st.berm, -0.2)}));
            }
    }
    // Trees behind the side berms, far ones first.
    for (int i = 0; i < std::max(st.treesLeft, st.treesRight); ++i)
        for (double side : {-1.0, 1.0}) {
            if ((side < 0 ? st.treesLeft : st.treesRight) <= i)
                continue;
            // Depth falls as i grows, so far trees are painted first. With six trees the first
            // lies between 4.6 and 4.9 and the last between 1.85 and 2.15. The step of 0.55 has to
            // stay larger than the random 0.3, or neighbours could swap order.
            const double z = 1.3 + (std::max(st.treesLeft, st.treesRight) - i) * 0.55 + dice.uniform(0, 0.3);
            // Starts at 1.35 to keep the trunks outside the side berm, whose crest is at 1.25.
            const double x = side * (1.35 + dice.uniform(0, 0.3));
            const TreeKind kind = dice.uniform() < 0.5 ? TreeKind::spruce : TreeKind::broadleaf;
            // Haze grows by 0.07 per unit of depth, so a tree at z = 4.9 gets about 0.27; the cap
            // of 0.5 would apply only beyond z = 8.
            drawTree(p, v.at(x, 0, z), v.scaleAt(z) * dice.uniform(1.2, 1.7), kind, QColor(46, 84, 44), dice,
                     std::min(0.5, (z - 1) * 0.07), st.skyBottom);
        }
    if (st.distanceMarkers) {
        QFont font("Liberation Sans");
        font.setBold(true);
        int metres = 5;
        // The labels count along in steps of 5 with each 0.8 of depth; they are not computed from
        // the perspective. A berm at 5.0 gives boards at 1.5, 2.3, 3.1, 3.9 and 4.7, marked 5 to
        // 25.
        for (double z = 1.5; z < zb; z += 0.8, metres += 5) {
            const QPointF c = v.at(-0.92, 0.08, z);
            // Half the board's width, also used as the text height: about 50 pixels at z = 1.5 and
            // 16 at 4.7.
            const double size = v.scaleAt(z) * 0.045;
            p.fillRect(QRectF(c.x() - size, c.y() - size * 0.7, size * 2, size * 1.4), QColor(240, 240, 236));
            // Qt accepts only pixel sizes above zero, and below 6 the number would be unreadable
            // anyway.
            font.setPixelSize(std::max(6, int(size)));
            p.setFont(font);
            p.setPen(QColor(30, 30, 30));
            p.drawText(QRectF(c.x() - size, c.y() - size * 0.7, size * 2, size * 1.4), Qt::AlignCenter, QString::number(metres));
        }
    }
    if (st.paperTargets)
        for (int i = 0; i < 7; ++i) {
            const double x = -0.75 + 0.25 * i;
            // Feet on the ground and on a stand, unlike the indoor targets that hang from
            // carriers. The row is 0.4 in front of the berm; the steel plates below are 0.1 nearer
            // and are therefore drawn after it.
            drawPaperTarget(p, v.at(x, 0, zb - 0.4), v.scaleAt(zb - 0.4) * 0.42, true);
        }
    if (st.steelTargets)
        for (int i = 0; i < 5; ++i)
            drawSteelPlate(p, v.at(-0.5 + 0.25 * i, 0.2, zb - 0.5), v.scaleAt(zb - 0.5) * 0.06, v.scaleAt(zb - 0.5) * 0.2,
                           i % 2 == 0);
    if (st.props)
        st.props(p, v);
    if (st.roof) {
        // Underside of a shelter roof over the firing line, with its posts and beams.
        const QPainterPath roofPath = polygon({QPointF(0, 0), QPointF(s.width(), 0), QPointF(s.width(), s.height() * 0.2),
                                               QPointF(0, s.height() * 0.2)});
        p.fillPath(roofPath, verticalGradient(roofPath.boundingRect(), {QColor(70, 58, 44), QColor(104, 86, 62)}));
        p.setPen(QPen(QColor(52, 42, 32), 10));
        // The beams meet the top edge every twelfth of the width, and their lower ends are pulled
        // a fifth of the way to the centre, so they converge like perspective lines: the one at x
        // = 0 ends at 192 of 1920.
        for (double x = 0; x <= s.width(); x += s.width() / 12)
            p.drawLine(QPointF(s.width() / 2 + (x - s.width() / 2) * 0.8, s.height() * 0.2), QPointF(x, 0));
        // Laid over the beams' lower ends and the roof's edge, at 0.19 to 0.225 of the height, so
        // that the cut ends do not show.
        p.fillRect(QRectF(0, s.height() * 0.19, s.width(), s.height() * 0.035), QColor(84, 66, 46));
        for (double x : {0.04, 0.96}) {
            const QRectF post(s.width() * x - 26, s.height() * 0.2, 52, s.height() * 0.8);
            p.fillRect(post, horizontalGradient(post, {QColor(74, 58, 40), QColor(128, 102, 70), QColor(70, 54, 38)}));
        }
        // This local rectangle hides the shade() colour function until the end of the block, so a
        // call to that function cannot be added below it here.
        QRectF shade(0, s.height() * 0.8, s.width(), s.height() * 0.2);
        p.fillRect(shade, QColor(30, 30, 26, 90));
    }
    QImage *device = dynamic_cast<QImage *>(p.device());
    if (device)
        mottle(*device, 0.06, 120, st.seed);
    vignette(p, s, 90);
}

// ---- forests ---------------------------------------------------------------------------------------------

struct ForestStyle {
    // One colour ties the depth together: it tints the sky, both tree lines and the far ground,
    // and each tree fades towards it with distance.
    QColor fog = QColor(176, 192, 176);
    QColor foliage = QColor(40, 74, 40);
    QColor ground = QColor(84, 96, 52);
    double horizon = 0.5;
    // Either this or path makes forestScene push trees out of the middle; the clearing also lays a
    // light patch on the ground.
    bool clearing = false;
    bool path = false;
    int trees = 60;
    bool rays = true;
    uint32_t seed = 3;
    // A near pine trunk across x 7..13.5 % of the width, from above the top edge to the ground: its bark is the
    // texture the forest motion scene stretches over its foreground trunks.
    bool barkTrunk = false;
};

// A pine trunk in `rect`: dark furrows between lighter bark plates running down the trunk, shaded round.
void drawBarkTrunk(QPainter &p, const QRectF &rect, uint32_t seed)
{
    // Separate dice, started from the scene's seed, so that switching the trunk on leaves the
    // trees, bushes and rays of the scene unchanged.
    Dice dice(seed);
    const QColor bark(92, 74, 58);
    p.save();
    QPainterPath trunk;
    trunk.moveTo(rect.left() + 0.04 * rect.width(), rect.top());
    trunk.lineTo(rect.right() - 0.04 * rect.width(), rect.top());
    trunk.lineTo(rect.right(), rect.bottom());
    trunk.lineTo(rect.left(), rect.bottom());
    trunk.closeSubpath();
    p.fillPath(trunk, horizontalGradient(rect, {shade(bark, -0.55), shade(bark, 0.05), bark, shade(bark, -0.6)}));
    // Plates and furrows are allowed to stray past the edges; the clip trims them to the tapered
    // outline, and restore() at the end removes it.
    p.setClipPath(trunk);
    // Bark plates: short rounded slabs in staggered columns, each a little lighter or darker.
    const int columns = 7;
    const double columnWidth = rect.width() / columns;
    for (int column = 0; column < columns; ++column) {
        // Each column starts up to 40 pixels above the top, which staggers the joints between
        // columns and leaves no bare strip at the upper edge.
        double y = rect.top() - dice.uniform(0, 40);
        while (y < rect.bottom()) {
            const double height = dice.uniform(28, 70);
            const double x = rect.left() + column * columnWidth + dice.uniform(-3, 3);
            QPainterPath plate;
            // Inset by 2 pixels and 4 shorter than the step y takes, so the darker trunk shows as
            // a gap between plates.
            plate.addRoundedRect(QRectF(x + 2, y + 2, columnWidth - 4 + dice.uniform(-2, 3), height - 4), 4, 4);
            // A parabola over the trunk's width: 1 for the middle column of seven and about 0.27
            // for the outer ones. In the next line this makes the middle plates about 0.15 lighter
            // than the edges and so rounds the trunk.
            const double round = 1 - std::pow(2 * (column + 0.5) / columns - 1, 2.0); // lighter in the middle
            QColor colour = shade(bark, dice.uniform(-0.25, 0.2) + 0.2 * round - 0.15);
            colour.setAlpha(200);
            p.fillPath(plate, colour);
            y += height;
        }
    }
    // Deep furrows running down between the plates.
    for (int i = 0; i < 16; ++i) {
        const double x = rect.left() + dice.uniform(0.05, 0.95) * rect.width();
        QPainterPath furrow;
        furrow.moveTo(x, rect.top());
        double fx = x;
        for (double y = rect.top(); y < rect.bottom(); y += 40) {
            // Each 40 pixel piece wanders up to 3 pixels from the last point, so furrows bend
            // gently. The last piece may run past the bottom, where the clip ends it.
            fx += dice.uniform(-3, 3);
            furrow.lineTo(fx, y + 40);
        }
        p.setPen(QPen(QColor(28, 22, 18, 190), dice.uniform(1.5, 3.5)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(furrow);
    }
    p.restore();
}

// Layers fog sky, two tree lines, ground, meadow or path, sorted trees, the optional bark trunk,
// bushes and light rays. All random parts but the trunk share one Dice, so an added draw shifts
// everything that comes after it.
void forestScene(QPainter &p, QSizeF s, const ForestStyle &st)
{
    Perspective v{s, st.horizon, 0.3, 1.0};
    Dice dice(st.seed);
    const double hy = st.horizon * s.height();
    p.fillRect(QRectF(0, 0, s.width(), hy + 2), verticalGradient(QRectF(0, 0, s.width(), hy), {shade(st.fog, 0.2), st.fog}));
    drawSkyline(p, s, hy - 140, hy + 2, 90, mix(st.foliage, st.fog, 0.65), st.seed, true);
    drawSkyline(p, s, hy - 80, hy + 2, 70, mix(st.foliage, st.fog, 0.45), st.seed + 1, true);
    const QRectF groundRect(0, hy, s.width(), s.height() - hy);
    p.fillRect(groundRect, verticalGradient(groundRect, {mix(st.ground, st.fog, 0.5), st.ground, shade(st.ground, -0.35)}));
    if (st.clearing) {
        // The patch is a circle squashed to 0.28 around its centre, to lie on the ground. It sits
        // at z = 2.2, which with the default horizon is about 785 pixels down.
        const QPointF centre = v.at(0, 0, 2.2);
        QRadialGradient meadow(centre, s.width() * 0.45);
        meadow.setColorAt(0, QColor(150, 160, 80, 170));
        meadow.setColorAt(1, QColor(150, 160, 80, 0));
        p.save();
        p.translate(centre);
        p.scale(1, 0.28);
        p.translate(-centre);
        p.setPen(Qt::NoPen);
        p.setBrush(meadow);
        p.drawEllipse(centre, s.width() * 0.45, s.width() * 0.45);
        p.restore();
    }
    if (st.path) {
        QPainterPath track;
        // Goes out along the left edge and comes back along the right. The path narrows from 624
        // to 1296 pixels across at the bottom edge to only about 5 pixels at z = 8.
        track.moveTo(v.at(-0.35, 0, 1));
        track.cubicTo(v.at(-0.2, 0, 2), v.at(0.25, 0, 3), v.at(0.05, 0, 8));
        track.lineTo(v.at(0.09, 0, 8));
        track.cubicTo(v.at(0.35, 0, 3), v.at(0.1, 0, 2), v.at(0.35, 0, 1));
        track.closeSubpath();
        p.fillPath(track, verticalGradient(track.boundingRect(), {mix(QColor(140, 116, 84), st.fog, 0.4), QColor(120, 96, 66)}));
    }
    // Trees from far to near; the clearing keeps the middle open.
    struct Placed {
        double x, z;
        TreeKind kind;
    };
    // Depths are drawn at random, so the trees are collected and sorted before the first one is
    // painted.
    std::vector<Placed> trees;
    for (int i = 0; i < st.trees; ++i) {
        const double z = dice.uniform(1.5, 9.0);
        // The spread grows with depth, which cancels the division by z in the projection: before
        // the shift below, trees at each depth fall within the same band, about 256 to 1664 of
        // 1920 pixels.
        double x = dice.uniform(-2.2, 2.2) * z / 3.0;
        // Trees too near the middle are moved outwards by more than the limit itself, so they
        // always end up outside it. At z = 3 the limit is 0.65 and the shift 0.7, which takes a
        // tree at 0.2 to 0.9.
        if ((st.clearing || st.path) && std::abs(x) < 0.5 + 0.05 * z)
            x += (x < 0 ? -1 : 1) * (0.55 + 0.05 * z);
        const double r = dice.uniform();
        // One draw picks the kind: 45 % spruce, 30 % pine, 20 % broadleaf and 5 % birch.
        trees.push_back({x, z, r < 0.45 ? TreeKind::spruce : r < 0.75 ? TreeKind::pine : r < 0.95 ? TreeKind::broadleaf : TreeKind::birch});
    }
    std::sort(trees.begin(), trees.end(), [](const Placed &a, const Placed &b) { return a.z > b.z; });
    // Haze rises by 0.09 per unit of depth and reaches 0.72 for the farthest tree possible at z =
    // 9.
    for (const Placed &t : trees)
        drawTree(p, v.at(t.x, 0, t.z), v.scaleAt(t.z) * dice.uniform(1.5, 2.1), t.kind, st.foliage, dice,
                 std::min(0.75, (t.z - 1) * 0.09), st.fog);
    // After the trees so that none covers the bark, and before the bushes, which hide its foot:
    // the trunk ends at 0.87 of the height and bushes start at 0.86. At 1920 x 1080 it spans about
    // 134 to 259 pixels across.
    if (st.barkTrunk)
        drawBarkTrunk(p, QRectF(0.07 * s.width(), -0.02 * s.height(), 0.065 * s.width(), 0.89 * s.height()), st.seed);
    // Undergrowth at the front.
    for (int i = 0; i < 80; ++i) {
        const QPointF c(dice.uniform(0, 1) * s.width(), s.height() * dice.uniform(0.86, 1.02));
        QPainterPath bush;
        bush.addEllipse(c, dice.uniform(30, 90), dice.uniform(14, 40));
        fillLit(p, bush, shade(st.foliage, dice.uniform(-0.2, 0.1)), 0.2);
    }
    if (st.rays) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            const double x = dice.uniform(0.1, 0.9) * s.width();
            // Widens from 90 pixels at the top to 240 at the bottom while leaning right, and fades
            // out on the way. Painted over trees and bushes, so the light seems to lie in front of
            // them.
            QPainterPath ray = polygon({QPointF(x, 0), QPointF(x + 90, 0), QPointF(x + 420, s.height()), QPointF(x + 180, s.height())});
            QLinearGradient g(QPointF(x, 0), QPointF(x + 300, s.height()));
            g.setColorAt(0, QColor(255, 246, 210, 40));
            g.setColorAt(1, QColor(255, 246, 210, 0));
            p.fillPath(ray, g);
        }
    }
    QImage *device = dynamic_cast<QImage *>(p.device());
    if (device)
        mottle(*device, 0.06, 80, st.seed);
    vignette(p, s, 110);
}

// ---- streets and car parks -------------------------------------------------------------------------------

struct UrbanStyle {
    QColor sky = QColor(170, 196, 214);
    QColor facadeLeft = QColor(176, 160, 140), facadeRight = QColor(150, 156, 160);
    QColor ground = QColor(120, 120, 118);
    // Has an effect only while parkingLot is off, because urbanScene tests that one first.
    bool promenade = false;  // paving, shops and planted trees instead of a road
    bool parkingLot = false; // open car park in front of an office block
    bool barricades = false;
    int cars = 0;
    // 0 for day, 1 for full dusk. It darkens and warms the sky and lays a blue wash over the
    // finished picture, with alpha 45 at 0.5.
    double dusk = 0.0;
    double horizon = 0.5; // the vanishing point's height, a fraction of the picture
    uint32_t seed = 4;
};

void facade(QPainter &p, const Perspective &v, double side, double zFrom, double zTo, double height, const QColor &colour,
            bool shops, Dice &dice)
{
    // The whole front is one plane at x = side, so wall, windows and shop fronts all differ only
    // in y and z.
    const QPainterPath wall = v.quad({{float(side), 0, float(zFrom)}, {float(side), float(height), float(zFrom)},
                                      {float(side), float(height), float(zTo)}, {float(side), 0, float(zTo)}});
    QLinearGradient g(v.at(side, 0.5, zFrom), v.at(side, 0.5, zTo));
    g.setColorAt(0, shade(colour, -0.15));
    g.setColorAt(1, shade(colour, 0.1));
    p.fillPath(wall, g);
    // Window columns are 0.28 deep with 0.17 of wall between them. Rows stop 0.25 below the roof
    // line, which leaves room for a window 0.22 high: a height of 2.4 gives six rows, the last
    // from 2.12 to 2.34.
    for (double z = zFrom + 0.12; z < zTo - 0.2; z += 0.45)
        for (double y = 0.32; y < height - 0.25; y += 0.36) {
            // Only the lowest row, at 0.32, can meet this. It is then replaced by a shop window
            // from 0.02 to 0.3, not drawn in addition.
            const bool shop = shops && y < 0.4;
            const double top = shop ? 0.3 : y + 0.22;
            const double bottom = shop ? 0.02 : y;
            const QPainterPath window = v.quad({{float(side), float(bottom), float(z)}, {float(side), float(top), float(z)},
                                                {float(side), float(top), float(z + 0.28)}, {float(side), float(bottom), float(z + 0.28)}});
            // Drawn for each window, and once more for each awning, from the dice that urbanScene
            // goes on using, so a change in the windows also moves what it draws later.
            const bool lit = dice.uniform() < 0.3;
            p.fillPath(window, verticalGradient(window.boundingRect(),
                                                {lit ? QColor(250, 226, 160) : QColor(110, 136, 156), lit ? QColor(200, 160, 100) : QColor(50, 64, 76)}));
            if (shop) {
                // Slopes from 0.36 on the wall to 0.3 at 8 % nearer the middle of the street, and
                // overlaps the window by 0.02 at both ends.
                const QPainterPath awning = v.quad({{float(side), 0.36f, float(z - 0.02)}, {float(side * 0.92), 0.3f, float(z - 0.02)},
                                                    {float(side * 0.92), 0.3f, float(z + 0.3)}, {float(side), 0.36f, float(z + 0.3)}});
                p.fillPath(awning, dice.uniform() < 0.5 ? QColor(150, 46, 40) : QColor(40, 90, 70));
            }
        }
}

// Two scenes behind one sky and ground: a car park with an office block, or a street closed in by
// two facades, which is either a road or a promenade. Cars, barricades and finishing are shared by
// both.
void urbanScene(QPainter &p, QSizeF s, const UrbanStyle &st)
{
    // The car park narrows x to 0.55 so that its bays, reaching to 2.4 on both sides, fit: at z =
    // 2 the outermost lies about 634 pixels from the centre.
    Perspective v{s, st.horizon, 0.28, st.parkingLot ? 0.55 : 1.0};
    Dice dice(st.seed);
    const double hy = st.horizon * s.height();
    drawSky(p, s, hy + 2, shade(st.sky, -0.15 - st.dusk * 0.4), mix(st.sky, QColor(250, 200, 150), st.dusk), 6, st.seed);
    const QRectF groundRect(0, hy, s.width(), s.height() - hy);
    p.fillRect(groundRect, verticalGradient(groundRect, {shade(st.ground, 0.15), st.ground, shade(st.ground, -0.3)}));
    if (st.parkingLot) {
        // An office block across the back, a lamp post row, painted bays.
        const double zb = 7.0;
        // At depth 7 a height of 3.2 reaches past the top edge of the picture, so the block has no
        // visible roof line.
        const QRectF block(v.at(-2.6, 3.2, zb), v.at(2.6, 0, zb));
        p.fillRect(block, verticalGradient(block, {QColor(150, 160, 170), QColor(112, 120, 130)}));
        for (double x = -2.5; x < 2.5; x += 0.22)
            for (double y = 0.3; y < 3.0; y += 0.42) {
                const QRectF w(v.at(x, y + 0.28, zb), v.at(x + 0.16, y, zb));
                p.fillRect(w, verticalGradient(w, {QColor(120, 160, 190), QColor(60, 80, 100)}));
            }
        p.fillRect(QRectF(v.at(-0.3, 0.5, zb), v.at(0.3, 0, zb)), QColor(40, 50, 60));
        p.setPen(QPen(QColor(236, 236, 230, 210), 4));
        // Each depth is the shared head line of a double row, with bays 0.6 long on its near and
        // far side.
        for (double z : {2.0, 4.2}) {
            p.drawLine(v.at(-2.4, 0, z), v.at(2.4, 0, z));
            for (double x = -2.4; x <= 2.4; x += 0.4) {
                p.drawLine(v.at(x, 0, z - 0.6), v.at(x, 0, z));
                p.drawLine(v.at(x, 0, z), v.at(x, 0, z + 0.6));
            }
        }
        for (double x : {-2.0, 2.0}) {
            p.setPen(QPen(QColor(70, 74, 78), 6));
            p.drawLine(v.at(x, 0, 3.2), v.at(x, 1.4, 3.2));
            glow(p, v.at(x, 1.4, 3.2), 40, QColor(255, 240, 200, 160));
        }
    } else {
        const double zb = 9.0;
        const QRectF far(v.at(-1, 2.2, zb), v.at(1, 0, zb));
        p.fillRect(far, verticalGradient(far, {mix(st.facadeRight, st.sky, 0.5), mix(st.facadeLeft, st.sky, 0.4)}));
        if (st.promenade) {
            for (double z = 1; z < zb; z += 0.25) {
                p.setPen(QPen(withAlpha(shade(st.ground, -0.3), 120), 1.5));
                p.drawLine(v.at(-1, 0, z), v.at(1, 0, z));
            }
            // Uses the pen left by the last pass of the loop above, so both directions of paving
            // have the same line.
            for (double x = -0.9; x < 1; x += 0.2)
                p.drawLine(v.at(x, 0, 1), v.at(x, 0, zb));
        } else {
            const QPainterPath road = v.quad({{-0.62f, 0, 1}, {0.62f, 0, 1}, {0.62f, 0, float(zb)}, {-0.62f, 0, float(zb)}});
            p.fillPath(road, verticalGradient(road.boundingRect(), {QColor(80, 82, 84), QColor(56, 58, 60)}));
            p.setPen(QPen(QColor(236, 236, 228, 210), 6));
            // Dashes 0.35 long with 0.45 between them; the projection alone shortens them towards
            // the back.
            for (double z = 1.2; z < zb; z += 0.8)
                p.drawLine(v.at(0, 0, z), v.at(0, 0, z + 0.35));
            p.setPen(QPen(QColor(190, 186, 176), 8));
            p.drawLine(v.at(-0.62, 0, 1), v.at(-0.62, 0, zb));
            p.drawLine(v.at(0.62, 0, 1), v.at(0.62, 0, zb));
        }
        // The two calls share the dice, so swapping them would change both window patterns.
        facade(p, v, -1, 1, zb, 2.4, st.facadeLeft, st.promenade, dice);
        facade(p, v, 1, 1, zb, 2.0, st.facadeRight, st.promenade, dice);
        if (st.promenade)
            for (double z = 1.6; z < zb; z += 1.3)
                for (double x : {-0.55, 0.55}) {
                    const QPointF base = v.at(x, 0, z);
                    p.fillRect(QRectF(base.x() - v.scaleAt(z) * 0.06, base.y() - v.scaleAt(z) * 0.06, v.scaleAt(z) * 0.12, v.scaleAt(z) * 0.06),
                               QColor(120, 110, 100));
                    // The foot is raised by 0.05, nearly the planter's height of 0.06, so the tree
                    // grows out of the planter and not from the paving in front of it.
                    drawTree(p, base - QPointF(0, v.scaleAt(z) * 0.05), v.scaleAt(z) * 0.9, TreeKind::broadleaf, QColor(70, 110, 50),
                             dice, std::min(0.5, (z - 1) * 0.05), st.sky);
                }
    }
    for (int i = 0; i < st.cars; ++i) {
        const double z = 1.5 + i * 0.9;
        // Even cars go left and odd ones right. On a road the offset is 0.455 with a jitter of
        // 0.1, at most 0.555 and so inside the kerb at 0.62; in the car park it is 1.54.
        const double x = (i % 2 ? 0.7 : -0.7) * (st.parkingLot ? 2.2 : 0.65) + dice.uniform(-0.1, 0.1);
        const QColor colours[] = {QColor(160, 30, 36), QColor(40, 60, 110), QColor(200, 200, 204), QColor(30, 30, 34), QColor(90, 100, 80)};
        // The right-hand cars are seen from the front and the left-hand ones from behind, like
        // traffic in two directions. Colours repeat after five, so a sixth car looks like the
        // first.
        drawParkedCar(p, v.at(x, 0, z), v.scaleAt(z) * (st.parkingLot ? 0.5 : 0.45), colours[i % 5], i % 2);
    }
    if (st.barricades)
        for (int i = 0; i < 3; ++i)
            barricade(p, v, -0.4 + 0.4 * i, 1.8 + i * 0.6, 0.22, 0.38, QColor(150, 120, 80));
    QImage *device = dynamic_cast<QImage *>(p.device());
    if (device)
        mottle(*device, 0.06, 90, st.seed);
    if (st.dusk > 0)
        p.fillRect(QRectF(QPointF(0, 0), s), QColor(20, 24, 60, int(st.dusk * 90)));
    vignette(p, s, 100);
}

// ---- the list ----------------------------------------------------------------------------------------------

IndoorStyle indoorColours(QColor floor, QColor walls, QColor back, QColor ceiling)
{
    // Starts from the struct's defaults and sets just the four colours that have none; callers
    // then change only what makes their room different.
    IndoorStyle style;
    style.floor = floor;
    style.walls = walls;
    style.back = back;
    style.ceiling = ceiling;
    return style;
}

AssetRecipe indoor(const QString &path, IndoorStyle style)
{
    // The lambda keeps its own copy of the style, so the recipe stays valid after the caller's
    // local is gone, and changing that local later does not alter a picture already listed.
    return picture(path, fullHd, [style](QPainter &p, QSizeF s) { indoorRange(p, s, style); }, true);
}
AssetRecipe outdoor(const QString &path, OutdoorStyle style)
{
    return picture(path, fullHd, [style](QPainter &p, QSizeF s) { outdoorRange(p, s, style); }, true);
}
AssetRecipe forest(const QString &path, ForestStyle style)
{
    return picture(path, fullHd, [style](QPainter &p, QSizeF s) { forestScene(p, s, style); }, true);
}
AssetRecipe urban(const QString &path, UrbanStyle style)
{
    return picture(path, fullHd, [style](QPainter &p, QSizeF s) { urbanScene(p, s, style); }, true);
}

} // namespace

// Describes each picture as a style with a few changed fields and returns the recipes in the order
// they were added. Every entry ends up with a different seed, the first of each kind using its
// struct's default; a new entry should take an unused one to avoid repeating another picture's
// random layout.
std::vector<AssetRecipe> backdropPictures()
{
    std::vector<AssetRecipe> all;

    // Stage backgrounds, in the order of the stage builder's catalogue.
    IndoorStyle arena = indoorColours(QColor(52, 54, 56), QColor(44, 50, 56), QColor(30, 32, 34), QColor(36, 40, 44));
    arena.ambient = -0.4;
    arena.light = QColor(255, 214, 150);
    arena.props = [](QPainter &p, const Perspective &v) {
        barricade(p, v, -0.55, 2.0, 0.3, 0.45, QColor(110, 90, 64));
        barricade(p, v, 0.6, 2.6, 0.28, 0.42, QColor(110, 90, 64));
    };
    all.push_back(indoor("assets/images/range-arena-bg.png", arena));

    IndoorStyle concrete = indoorColours(QColor(170, 168, 160), QColor(188, 186, 180), QColor(168, 166, 160), QColor(200, 200, 196));
    concrete.ambient = 0.6;
    concrete.light = QColor(240, 246, 255);
    concrete.backStop = BackStop::concrete;
    concrete.paperTargets = false;
    concrete.steelTargets = true;
    concrete.baffles = false;
    concrete.panels = false;
    // The seed has little to do here: without panels it only steers the mottling.
    concrete.seed = 11;
    all.push_back(indoor("assets/images/concrete-hall-bg.png", concrete));

    OutdoorStyle outdoorRangeStyle;
    outdoorRangeStyle.paperTargets = true;
    outdoorRangeStyle.distanceMarkers = true;
    all.push_back(outdoor("assets/images/outdoor-range-bg.png", outdoorRangeStyle));

    ForestStyle forestTraining;
    forestTraining.path = true;
    all.push_back(forest("assets/images/forest-training-bg.png", forestTraining));

    UrbanStyle cityTraining;
    cityTraining.barricades = true;
    cityTraining.cars = 2;
    all.push_back(urban("assets/images/city-training-bg.png", cityTraining));

    UrbanStyle parkingTraining;
    parkingTraining.parkingLot = true;
    parkingTraining.cars = 5;
    parkingTraining.ground = QColor(98, 100, 102);
    parkingTraining.seed = 12;
    all.push_back(urban("assets/images/parking-training-bg.png", parkingTraining));

    OutdoorStyle sportRange;
    sportRange.gravel = true;
    sportRange.steelTargets = true;
    sportRange.bermDepth = 4.0;
    sportRange.seed = 13;
    all.push_back(outdoor("assets/images/sport-range-bg.png", sportRange));

    IndoorStyle lanes = indoorColours(QColor(150, 150, 146), QColor(214, 212, 206), QColor(70, 72, 74), QColor(226, 226, 222));
    lanes.ambient = 0.7;
    lanes.lanes = 8;
    lanes.booths = true;
    lanes.backStop = BackStop::steelTrap;
    lanes.light = QColor(244, 248, 255);
    lanes.zBack = 6.0;
    lanes.seed = 14;
    all.push_back(indoor("assets/images/indoor-lanes-bg.png", lanes));

    OutdoorStyle covered;
    covered.roof = true;
    covered.paperTargets = true;
    covered.seed = 15;
    all.push_back(outdoor("assets/images/outdoor-covered-range-bg.png", covered));

    OutdoorStyle dynamicBay;
    dynamicBay.gravel = true;
    dynamicBay.bermDepth = 3.6;
    dynamicBay.berm = QColor(128, 110, 80);
    dynamicBay.props = [](QPainter &p, const Perspective &v) {
        barrel(p, v, -0.7, 1.8, QColor(40, 80, 140));
        barrel(p, v, -0.55, 2.1, QColor(40, 80, 140));
        barrel(p, v, 0.65, 2.4, QColor(170, 60, 40));
        barricade(p, v, -0.2, 2.6, 0.34, 0.5, QColor(150, 120, 80));
        barricade(p, v, 0.35, 1.9, 0.26, 0.55, QColor(150, 120, 80));
        p.setPen(QPen(QColor(220, 50, 40), 6));
        // A line on the ground across the full room width at z = 1.3, in front of all barrels and
        // barricades.
        p.drawLine(v.at(-1, 0, 1.3), v.at(1, 0, 1.3));
    };
    dynamicBay.seed = 16;
    all.push_back(outdoor("assets/images/dynamic-bay-bg.png", dynamicBay));

    OutdoorStyle sport25;
    sport25.paperTargets = true;
    sport25.bermDepth = 5.5;
    sport25.distanceMarkers = true;
    sport25.gravel = true;
    sport25.seed = 17;
    all.push_back(outdoor("assets/images/sport-25m-bg.png", sport25));

    IndoorStyle shootHouse = indoorColours(QColor(116, 104, 88), QColor(170, 146, 110), QColor(156, 132, 98), QColor(40, 42, 44));
    shootHouse.zBack = 3.2;
    shootHouse.baffles = false;
    shootHouse.panels = false;
    shootHouse.backStop = BackStop::plywood;
    shootHouse.paperTargets = false;
    // With a single lane there are no dividers; the paper target is placed by the props instead.
    shootHouse.lanes = 1;
    shootHouse.props = [](QPainter &p, const Perspective &v) {
        // A doorway in the back wall and an open door on the right.
        const QRectF door(v.at(-0.25, 0.75, 3.2), v.at(0.15, 0, 3.2));
        p.fillRect(door, verticalGradient(door, {QColor(20, 20, 20), QColor(36, 32, 28)}));
        // The leaf is hinged on the right wall at z = 1.8 and swings into the room to x = 0.7; the
        // dark quad below is the opening in the wall, from 1.8 to 2.3.
        p.fillPath(v.quad({{1, 0, 1.8f}, {1, 0.75f, 1.8f}, {0.7f, 0.75f, 1.7f}, {0.7f, 0, 1.7f}}), QColor(120, 96, 70));
        p.fillPath(v.quad({{1, 0, 1.8f}, {1, 0.75f, 1.8f}, {1, 0.75f, 2.3f}, {1, 0, 2.3f}}), QColor(24, 22, 20));
        // Centred in the doorway, whose middle is (-0.25 + 0.15) / 2 = -0.05, and standing 0.2 in
        // front of it.
        drawPaperTarget(p, v.at(-0.05, 0.02, 3.0), v.scaleAt(3.0) * 0.6, false);
    };
    shootHouse.seed = 18;
    all.push_back(indoor("assets/images/shoot-house-bg.png", shootHouse));

    ForestStyle clearing;
    clearing.clearing = true;
    clearing.trees = 70;
    clearing.seed = 19;
    clearing.barkTrunk = true;
    all.push_back(forest("assets/images/forest-clearing-bg.png", clearing));

    // Scene backdrops.
    IndoorStyle bay = indoorColours(QColor(128, 124, 116), QColor(150, 144, 132), QColor(64, 60, 56), QColor(170, 170, 166));
    bay.ambient = 0.3;
    bay.lanes = 4;
    bay.seed = 20;
    all.push_back(indoor("assets/images/indoor-training-bay-v1.png", bay));

    UrbanStyle office;
    office.parkingLot = true;
    office.cars = 6;
    office.seed = 21;
    all.push_back(urban("assets/images/parking-office-v2.png", office));

    IndoorStyle garage = indoorColours(QColor(96, 98, 100), QColor(150, 150, 146), QColor(120, 120, 118), QColor(130, 130, 128));
    garage.paperTargets = false;
    garage.baffles = false;
    garage.panels = false;
    garage.pillars = true;
    // Takes the place of lane dividers and distance lines, so the default lane count has no effect
    // in this room.
    garage.bayLines = true;
    garage.backStop = BackStop::concrete;
    garage.light = QColor(230, 244, 255);
    garage.zBack = 7.0;
    garage.ambient = -0.1;
    garage.props = [](QPainter &p, const Perspective &v) {
        drawParkedCar(p, v.at(-0.45, 0, 2.4), v.scaleAt(2.4) * 0.42, QColor(60, 60, 64), false);
        drawParkedCar(p, v.at(0.5, 0, 3.6), v.scaleAt(3.6) * 0.42, QColor(180, 180, 184), false);
        // A green panel flat on the back wall; the 7.0 repeats this style's zBack and must follow
        // it.
        p.fillRect(QRectF(v.at(0.05, 0.7, 7.0), v.at(0.35, 0.5, 7.0)), QColor(30, 140, 70));
    };
    garage.seed = 22;
    all.push_back(indoor("assets/images/parking-escape-v2.png", garage));

    OutdoorStyle meadow;
    meadow.horizon = 0.62;
    // Leaves open grass without berms or boards. The three trees on each side do not depend on it
    // and still stand between z = 1.85 and 3.25.
    meadow.bermDepth = 0;
    meadow.sideBerms = false;
    meadow.treesLeft = 3;
    meadow.treesRight = 3;
    meadow.ground = QColor(112, 146, 70);
    meadow.seed = 23;
    all.push_back(outdoor("assets/images/clay-range-meadow-v1.png", meadow));

    UrbanStyle promenade;
    promenade.promenade = true;
    promenade.ground = QColor(176, 166, 150);
    promenade.seed = 24;
    // The city walk pushes the picture in about (0.5 W, 0.49 H): the paving converges there so the walk reads
    // as moving down the promenade.
    promenade.horizon = 0.49;
    all.push_back(urban("assets/images/city-promenade-v1.png", promenade));

    OutdoorStyle fbi;
    fbi.distanceMarkers = true;
    fbi.bermDepth = 5.0;
    fbi.seed = 25;
    all.push_back(outdoor("assets/images/fbi-qualification-range-v1.png", fbi));

    OutdoorStyle rotor;
    rotor.horizon = 0.62;
    rotor.bermDepth = 6.0;
    // Only the side banks go; the back berm at depth 6 stays.
    rotor.sideBerms = false;
    rotor.treesLeft = 5;
    rotor.treesRight = 5;
    rotor.gravel = true;
    rotor.seed = 26;
    all.push_back(outdoor("assets/images/rotor-outdoor-range-v1.png", rotor));

    // Sport scene backdrops.
    OutdoorStyle texas;
    texas.gravel = true;
    texas.bermDepth = 4.0;
    texas.seed = 30;
    all.push_back(outdoor("assets/images/sport-texas-v1.png", texas));
    // A full copy of texas, as are mechanical and duel below: gravel and the berm at 4.0 carry
    // over, so a change to texas before this point reaches all three.
    OutdoorStyle pendulum = texas;
    pendulum.berm = QColor(96, 86, 66);
    pendulum.seed = 31;
    all.push_back(outdoor("assets/images/sport-pendulum-v1.png", pendulum));
    OutdoorStyle sporting;
    // Keeps the horizon above the water, which starts at 0.55 of the height; a strip of ground
    // remains between the two.
    sporting.horizon = 0.5;
    sporting.lake = true;
    sporting.bermDepth = 0;
    sporting.sideBerms = false;
    // The near trees would stand in the lake and hide the clays' flights; the far tree line stays.
    sporting.treesLeft = 0;
    sporting.treesRight = 0;
    sporting.seed = 32;
    all.push_back(outdoor("assets/images/sport-sporting-v1.png", sporting));
    OutdoorStyle mechanical = texas;
    mechanical.berm = QColor(110, 108, 100);
    mechanical.props = [](QPainter &p, const Perspective &v) {
        p.setPen(QPen(QColor(90, 90, 92), 6));
        // Two parallel rails just above the ground, 0.6 in front of the berm inherited from texas.
        p.drawLine(v.at(-1, 0.08, 3.4), v.at(1, 0.08, 3.4));
        p.drawLine(v.at(-1, 0.12, 3.4), v.at(1, 0.12, 3.4));
    };
    mechanical.seed = 33;
    all.push_back(outdoor("assets/images/sport-mechanical-v1.png", mechanical));
    OutdoorStyle duel = texas;
    duel.props = [](QPainter &p, const Perspective &v) {
        p.setPen(QPen(QColor(240, 240, 230, 200), 5));
        // Splits the range down the middle, from the picture plane to the foot of the berm. The
        // 4.0 matches the bermDepth copied from texas; at x = 0 the line stays vertical in the
        // picture.
        p.drawLine(v.at(0, 0, 1), v.at(0, 0, 4.0));
    };
    duel.seed = 34;
    all.push_back(outdoor("assets/images/sport-duel-v1.png", duel));
    return all;
}

} // namespace velkor::forge
