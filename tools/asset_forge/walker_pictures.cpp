// The city walkers: sheets of 4 × 4 cells, each cell one frame of a 16-frame walk towards the viewer, on a
// transparent background. Every figure keeps clear of its cell's edges (the cell corners stay transparent, no
// frame bleeds into its neighbour) and stands from about 7 % to 96 % of the cell height, so that the scenes'
// registration finds a whole figure in every frame. Legs leave a gap between them below the hips, where a shot
// passes to whatever walks behind.

#include "asset_recipe.h"
#include "paint_kit.h"
#include "walker_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace velkor::forge {
namespace {

// Builds the recipes for the walker sheets and holds the figure painter behind them.
// walkerPictures fills a Look per person and hands walker a cell drawing, which walkCycle later
// runs once per cell with a rising phase. Inside a cell, feetAt gives the ground point and
// drawPerson paints one body from back to front, calling drawHeld and headAt for the details. It
// returns the hand points, because leashes and clasped hands can only be drawn once both ends are
// known. Body measures are fractions of the figure's height H, and y grows downward, so
// subtracting moves a part up.
constexpr int columns = 4;
// Together with sheetPixels this fixes the cell size: 1024 / 4 by 2048 / 4 gives 256 × 512. The
// product of columns and rows is also the number of phase steps, so changing either one alters the
// walk as well as the layout.
constexpr int rows = 4;
const QColor outline(30, 28, 30, 200);

// The corners must come clockwise from the top left, because bulge is added to x on the b–c side
// and subtracted on the d–a side; with left and right swapped the sides would bow inward. The
// curve passes half the bulge beyond the straight side, since bulge moves only the control point:
// 0.012 H pushes the outline out by 0.006 H. Zero gives straight sides.
QPainterPath roundedQuad(QPointF a, QPointF b, QPointF c, QPointF d, double bulge)
{
    // a top left, b top right, c bottom right, d bottom left; the sides bow outward a little.
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.quadTo(QPointF((b.x() + c.x()) / 2 + bulge, (b.y() + c.y()) / 2), c);
    path.lineTo(d);
    path.quadTo(QPointF((a.x() + d.x()) / 2 - bulge, (a.y() + d.y()) / 2), a);
    path.closeSubpath();
    return path;
}

// Paints in layers, so the order matters: long hair goes down first and the face covers its
// middle, then headgear or hair covers the crown, and the features come last. The radii are half
// sizes, and each offset is a multiple of them, so the head scales as a whole.
void headAt(QPainter &p, QPointF centre, double rx, double ry, const Look &look)
{
    const QColor hair = look.grey ? QColor(196, 196, 192) : look.hair;
    if (look.longHair) {
        QPainterPath back;
        back.addRoundedRect(QRectF(centre.x() - rx * 1.18, centre.y() - ry * 0.9, rx * 2.36, ry * 2.3), rx * 0.8, rx * 0.8);
        fillLit(p, back, shade(hair, -0.1));
    }
    QPainterPath head;
    head.addEllipse(centre, rx, ry);
    fillLit(p, head, look.skin, 0.12);
    p.setPen(QPen(outline, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    // Hair or cap over the top of the head.
    QPainterPath top;
    // A crescent shared by the hair and the cap. The upper curve peaks at (2 × 0.05 + 6 × 1.35) /
    // 8 = 1.025 ry above the centre, just enough to cover the crown at 1.0 ry. The lower curve
    // returns at (2 × 0.05 + 2 × 0.62) / 4 = 0.335 ry above it, which leaves the forehead free
    // over the eyes.
    top.moveTo(centre.x() - rx * 1.04, centre.y() - ry * 0.05);
    top.cubicTo(QPointF(centre.x() - rx * 1.1, centre.y() - ry * 1.35), QPointF(centre.x() + rx * 1.1, centre.y() - ry * 1.35),
                QPointF(centre.x() + rx * 1.04, centre.y() - ry * 0.05));
    top.quadTo(QPointF(centre.x(), centre.y() - ry * 0.62), QPointF(centre.x() - rx * 1.04, centre.y() - ry * 0.05));
    p.setPen(Qt::NoPen);
    // Only one of these is drawn: a valid helmet colour wins over cap, and cap over hood. Each
    // replaces the front hair, while long hair painted earlier still shows at the sides.
    if (look.helmet.isValid()) {
        // A hard hat: a dome over the hair line and a brim all round.
        QPainterPath dome;
        dome.moveTo(centre.x() - rx * 1.12, centre.y() - ry * 0.3);
        dome.cubicTo(QPointF(centre.x() - rx * 1.12, centre.y() - ry * 1.5), QPointF(centre.x() + rx * 1.12, centre.y() - ry * 1.5),
                     QPointF(centre.x() + rx * 1.12, centre.y() - ry * 0.3));
        dome.closeSubpath();
        fillLit(p, dome, look.helmet, 0.25);
        p.setBrush(shade(look.helmet, -0.2));
        p.drawEllipse(QPointF(centre.x(), centre.y() - ry * 0.32), rx * 1.32, ry * 0.14);
    } else if (look.cap) {
        fillLit(p, top, QColor(36, 38, 44));
        p.setBrush(QColor(26, 28, 32));
        p.drawEllipse(QPointF(centre.x(), centre.y() - ry * 0.42), rx * 1.1, ry * 0.16);
    } else if (look.hood) {
        QPainterPath hood;
        hood.addEllipse(centre, rx * 1.32, ry * 1.22);
        // Cutting the face out leaves a ring in the colour of the top. The hole is narrower than
        // the head (0.92 rx) and sits 0.12 ry low, so the ring overlaps the head's rim and hides
        // the crown, with no hair needed beneath it.
        hood = hood.subtracted([&] {
            QPainterPath faceHole;
            faceHole.addEllipse(QPointF(centre.x(), centre.y() + ry * 0.12), rx * 0.92, ry * 0.95);
            return faceHole;
        }());
        fillLit(p, hood, look.top);
    } else {
        fillLit(p, top, hair);
    }
    // Eyes, brows and mouth: small at this size, enough to read a face.
    p.setBrush(QColor(40, 32, 28));
    for (double side : {-1.0, 1.0})
        p.drawEllipse(QPointF(centre.x() + side * rx * 0.38, centre.y() + ry * 0.05), rx * 0.11, ry * 0.08);
    // The floor of 1.5 pixels keeps the mouth and nose visible on small figures. The child of the
    // family sheet is about 225 pixels tall, so rx is 11.7 and the scaled width would be only
    // 0.94.
    p.setPen(QPen(shade(look.skin, -0.4), std::max(1.5, rx * 0.08), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x() - rx * 0.25, centre.y() + ry * 0.52), QPointF(centre.x() + rx * 0.25, centre.y() + ry * 0.52));
    p.drawLine(QPointF(centre.x(), centre.y() + ry * 0.12), QPointF(centre.x() - rx * 0.06, centre.y() + ry * 0.32));
}

// `hand` is the point just below the palm's centre that drawPerson also returns, and `side` is -1
// for the hand on the picture's left and 1 for the other. Multiplying angles and offsets by side
// mirrors an object, so one description serves both hands.
void drawHeld(QPainter &p, Carry carry, QPointF hand, double H, double side, double phase)
{
    switch (carry) {
    case Carry::pistol: {
        // Held low beside the thigh, muzzle to the ground: grip in the fist, trigger guard, slide and barrel in one
        // dark silhouette that reads as a gun at any size the scene draws it.
        p.save();
        p.translate(hand);
        // Qt turns clockwise for positive angles with y downward, so a downward barrel swings
        // towards the body on either side. At 14 degrees the muzzle, 0.13 H down, ends about 0.03
        // H further in than the grip.
        p.rotate(side * 14);
        QPainterPath gun;
        gun.addRoundedRect(QRectF(-0.017 * H, -0.03 * H, 0.034 * H, 0.05 * H), 0.006 * H, 0.006 * H);        // grip
        gun.addRoundedRect(QRectF(-0.002 * H * side - 0.013 * H, 0.0, 0.026 * H, 0.13 * H), 0.005 * H, 0.005 * H); // slide
        QPainterPath guard;
        guard.addEllipse(QPointF(side * 0.022 * H, 0.035 * H), 0.014 * H, 0.018 * H);
        QPainterPath hole;
        hole.addEllipse(QPointF(side * 0.022 * H, 0.035 * H), 0.007 * H, 0.01 * H);
        // The guard is joined to the gun before the hole is cut, so the opening shows the
        // background through it instead of a painted patch.
        fillLit(p, gun.united(guard).subtracted(hole), QColor(28, 30, 34), 0.35);
        p.setPen(QPen(QColor(130, 134, 140), std::max(1.5, 0.004 * H)));
        p.drawLine(QPointF(-0.006 * H * side, 0.01 * H), QPointF(-0.006 * H * side, 0.12 * H));
        p.restore();
        break;
    }
    case Carry::knife: {
        p.save();
        p.translate(hand);
        p.rotate(side * 12);
        QPainterPath blade;
        blade.moveTo(-0.011 * H, 0.01 * H);
        blade.lineTo(0.011 * H, 0.01 * H);
        blade.lineTo(0.004 * H, 0.1 * H);
        blade.lineTo(-0.011 * H, 0.01 * H);
        QLinearGradient steel(QPointF(-0.011 * H, 0), QPointF(0.011 * H, 0));
        steel.setColorAt(0, QColor(235, 238, 242));
        steel.setColorAt(1, QColor(140, 146, 152));
        p.fillPath(blade, steel);
        // The handle is painted after the blade and reaches 0.002 H over its start, which leaves
        // no gap between them.
        p.fillRect(QRectF(-0.014 * H, -0.03 * H, 0.028 * H, 0.042 * H), QColor(40, 30, 24));
        p.restore();
        break;
    }
    case Carry::briefcase: {
        // The case moves up and down once per stride pair. The gap below the hand runs from 0.01 H
        // to 0.03 H, so the handle line stretches with it but never collapses to nothing.
        const double swing = 0.01 * H * std::sin(phase);
        const QRectF box(hand.x() - 0.06 * H, hand.y() + 0.02 * H + swing, 0.12 * H, 0.085 * H);
        QPainterPath bag;
        bag.addRoundedRect(box, 0.008 * H, 0.008 * H);
        fillLit(p, bag, QColor(70, 44, 30), 0.25);
        p.setPen(QPen(QColor(40, 26, 18), 0.008 * H, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hand, QPointF(box.center().x(), box.top()));
        p.fillRect(QRectF(box.center().x() - 0.008 * H, box.top() + 0.01 * H, 0.016 * H, 0.01 * H), QColor(200, 170, 90));
        break;
    }
    case Carry::cane: {
        p.setPen(QPen(QColor(96, 64, 40), 0.014 * H, Qt::SolidLine, Qt::RoundCap));
        // The tip is measured from the hand and not from the ground, so the whole cane rises and
        // falls with the arm swing and leans outward by 0.03 H.
        const QPointF tip(hand.x() + side * 0.03 * H, hand.y() + 0.5 * H * 0.98 - 0.0);
        p.drawLine(hand + QPointF(0, -0.01 * H), QPointF(tip.x(), std::min(tip.y(), hand.y() + 0.44 * H)));
        break;
    }
    // An empty hand, a leash and a held hand draw nothing here. The last two need a second end
    // point, so the caller draws the line from the returned Hands.
    default:
        break;
    }
}

} // namespace

// One person walking towards the viewer with their feet centred on `feet`, `H` pixels tall, at walk phase
// `phase` (radians, one stride pair per turn).
Hands drawPerson(QPainter &p, QPointF feet, double H, double phase, const Look &look)
{
    // The whole pose follows from this value. At phase 0 and pi both feet are level and the arms
    // hang evenly; at pi / 2 (frame 4) the leg on the picture's right is at its highest, and at 3
    // pi / 2 the other one is.
    const double s = std::sin(phase);
    // Twice the phase gives one rise per step, two per stride pair. The value is added to y, so
    // the body is lowest when the feet are level and highest when one foot is fully lifted.
    const double bob = 0.008 * H * std::cos(2 * phase);
    const double stoop = look.stoop ? 0.02 * H : 0.0;
    const double cx = feet.x();
    // The hips, torso, arms and head are all placed from this line, while the feet are placed from
    // feet.y(). Bob and stoop therefore lower the body over feet that keep their ground line, and
    // the legs take up the difference.
    const double top = feet.y() - H + bob + stoop;
    const double shoulderW = 0.125 * H * look.build;
    const double hipW = 0.085 * H * look.build;
    const double shoulderY = top + 0.18 * H;
    const double hipY = top + 0.5 * H;
    const double sway = 0.006 * H * s; // the body shifts over the standing leg
    Hands hands;

    // Legs: a lifted leg's foot rises and its knee bends outward; the forward leg reads a touch wider.
    const double legW = 0.062 * H * look.build;
    for (double side : {-1.0, 1.0}) {
        const double forward = side * s; // > 0: this leg swings forward
        const double lift = 0.05 * H * std::max(0.0, forward);
        // The hips move with sway but the feet below are set from cx alone, so the body shifts
        // while the feet keep their place across the cell. Hip centres lie 1.1 hipW apart, 0.0935
        // H at build 1, against a leg width of 0.062 H. Widening the legs without the hips closes
        // the gap between them.
        const QPointF hip(cx + sway + side * hipW * 0.55, hipY);
        // A fully lifted foot sits 0.05 H higher, and the one swung back sits 0.012 H lower, as if
        // nearer the ground's front edge. With the shoe's own 0.026 H that makes its sole reach
        // 0.02 H below feet.y(), about 9 pixels for a figure of 460, which the margin under feetAt
        // has to hold.
        const QPointF foot(cx + side * 0.055 * H, feet.y() - 0.018 * H - lift + 0.012 * H * std::max(0.0, -forward));
        const QPointF knee((hip.x() + foot.x()) / 2 + side * 0.012 * H * std::max(0.0, forward), (hip.y() + foot.y()) / 2 - lift * 0.3);
        // With a skirt the legs are bare: skin colour and 0.62 of the width. The trousers colour
        // then goes to the skirt itself, so a Look with skirt set chooses its skirt colour through
        // `trousers`.
        const QColor legColour = look.skirt ? shade(look.skin, -0.08) : look.trousers;
        const double w = (look.skirt ? legW * 0.62 : legW) * (1 + 0.07 * forward);
        strokeLimb(p, {hip, knee, foot}, w, legColour);
        QPainterPath shoe;
        shoe.addEllipse(QPointF(foot.x() + side * 0.006 * H, foot.y() + 0.008 * H), 0.036 * H * (1 + 0.1 * forward), 0.018 * H);
        fillLit(p, shoe, look.shoes, 0.3);
    }
    if (look.skirt) {
        const QPainterPath skirt = roundedQuad(QPointF(cx + sway - hipW * 1.05, hipY - 0.03 * H), QPointF(cx + sway + hipW * 1.05, hipY - 0.03 * H),
                                               QPointF(cx + sway + hipW * 1.5 + 0.01 * H * s, top + 0.7 * H), QPointF(cx + sway - hipW * 1.5 + 0.01 * H * s, top + 0.7 * H), 0.0);
        fillLit(p, skirt, look.trousers);
    } else {
        // The seat of the trousers, down to the crotch: the legs part below it.
        QPainterPath seat;
        seat.addRoundedRect(QRectF(cx + sway - hipW * 1.05, hipY - 0.04 * H, hipW * 2.1, 0.07 * H), 0.02 * H, 0.02 * H);
        fillLit(p, seat, look.trousers);
    }

    // The person faces the viewer, so the pack goes down before the torso and only its rim shows,
    // a little wider than the shoulders and above them. The straps run over the chest and are
    // drawn later, after the torso and vest.
    if (look.backpack) {
        QPainterPath pack;
        pack.addRoundedRect(QRectF(cx + sway - shoulderW * 1.02, shoulderY - 0.015 * H, shoulderW * 2.04, 0.27 * H), 0.03 * H, 0.03 * H);
        fillLit(p, pack, QColor(190, 96, 40));
    }

    // Torso: shoulders to hips.
    const QPainterPath torso = roundedQuad(QPointF(cx + sway - shoulderW, shoulderY), QPointF(cx + sway + shoulderW, shoulderY),
                                           QPointF(cx + sway + hipW * 1.08, hipY + 0.01 * H), QPointF(cx + sway - hipW * 1.08, hipY + 0.01 * H),
                                           0.012 * H);
    fillLit(p, torso, look.top, 0.16);
    if (look.tie) {
        p.fillPath(polygon({QPointF(cx + sway - 0.035 * H, shoulderY - 0.005 * H), QPointF(cx + sway + 0.035 * H, shoulderY - 0.005 * H),
                            QPointF(cx + sway, shoulderY + 0.1 * H)}),
                   QColor(236, 236, 232));
        p.fillPath(polygon({QPointF(cx + sway - 0.01 * H, shoulderY + 0.005 * H), QPointF(cx + sway + 0.01 * H, shoulderY + 0.005 * H),
                            QPointF(cx + sway + 0.014 * H, shoulderY + 0.13 * H), QPointF(cx + sway, shoulderY + 0.15 * H),
                            QPointF(cx + sway - 0.014 * H, shoulderY + 0.13 * H)}),
                   QColor(150, 30, 40));
    }
    if (look.vest.isValid()) {
        // A high-visibility vest over the top: open at the neck, two reflective bands round the body.
        const QPainterPath vest = roundedQuad(QPointF(cx + sway - shoulderW * 0.92, shoulderY + 0.01 * H),
                                              QPointF(cx + sway + shoulderW * 0.92, shoulderY + 0.01 * H),
                                              QPointF(cx + sway + hipW * 1.06, hipY - 0.01 * H),
                                              QPointF(cx + sway - hipW * 1.06, hipY - 0.01 * H), 0.01 * H)
                                      .subtracted(polygon({QPointF(cx + sway - 0.04 * H, shoulderY), QPointF(cx + sway + 0.04 * H, shoulderY),
                                                           QPointF(cx + sway, shoulderY + 0.1 * H)}));
        fillLit(p, vest, look.vest, 0.12);
        p.save();
        // setClipPath replaces the clip set by walkCycle instead of narrowing it, so the save and
        // restore around the bands are needed to bring the cell's clip back. The bands are plain
        // rectangles wider than the vest, and the clip trims them to its outline. They start at
        // 0.29 H and 0.37 H below top.
        p.setClipPath(vest);
        for (double band : {0.17, 0.25})
            p.fillRect(QRectF(cx + sway - shoulderW, top + band * H + 0.12 * H, 2 * shoulderW, 0.022 * H), QColor(214, 218, 220));
        p.restore();
    }
    if (look.backpack) {
        p.setPen(QPen(QColor(60, 40, 30), 0.022 * H, Qt::SolidLine, Qt::RoundCap));
        for (double side : {-1.0, 1.0})
            p.drawLine(QPointF(cx + sway + side * shoulderW * 0.55, shoulderY + 0.005 * H), QPointF(cx + sway + side * hipW * 0.8, hipY - 0.06 * H));
    }
    p.setPen(Qt::NoPen);
    // Belt line.
    if (!look.skirt)
        p.fillRect(QRectF(cx + sway - hipW * 1.05, hipY - 0.035 * H, hipW * 2.1, 0.014 * H), shade(look.trousers, -0.35));

    // Arms swing against the legs: the forward hand comes up and in a little.
    const double armW = 0.05 * H * look.build;
    for (double side : {-1.0, 1.0}) {
        // The sign is opposite to that of the legs, so the arm on one side comes forward while the
        // other side's leg lifts. In frame 4 the hand on the picture's left rises by 0.045 H,
        // about 20 pixels at H = 450.
        const double forward = -side * s;
        const QPointF shoulder(cx + sway + side * (shoulderW - armW * 0.35), shoulderY + 0.02 * H);
        const Carry carry = side < 0 ? look.rightHand : look.leftHand;
        // Hands that hold a cane, a leash or another hand reach slightly outward and up, away from
        // the body. Other hands keep the plain hanging position.
        const double hold = (carry == Carry::hand || carry == Carry::leash || carry == Carry::cane) ? 0.015 * H : 0.0;
        const QPointF hand(shoulder.x() + side * (0.03 * H + hold) - side * 0.012 * H * std::max(0.0, forward),
                           shoulder.y() + 0.3 * H - 0.045 * H * std::max(0.0, forward) - hold);
        const QPointF elbow((shoulder.x() + hand.x()) / 2 + side * 0.02 * H, (shoulder.y() + hand.y()) / 2);
        strokeLimb(p, {shoulder, elbow, hand}, armW * (1 + 0.06 * forward), look.top);
        QPainterPath palm;
        palm.addEllipse(hand + QPointF(0, 0.012 * H), 0.022 * H, 0.026 * H);
        fillLit(p, palm, look.skin);
        drawHeld(p, carry, hand + QPointF(0, 0.02 * H), H, side, phase);
        (side < 0 ? hands.right : hands.left) = hand + QPointF(0, 0.02 * H);
    }

    // Painted after the arms so that the box lies in front of them, and before the head, which
    // stays on top.
    if (look.parcel) {
        // A cardboard parcel held in front of the belly between both hands.
        const QRectF box(cx + sway - 0.13 * H, shoulderY + 0.17 * H, 0.26 * H, 0.15 * H);
        QPainterPath parcel;
        parcel.addRoundedRect(box, 0.006 * H, 0.006 * H);
        fillLit(p, parcel, QColor(178, 136, 84), 0.2);
        p.fillRect(QRectF(box.center().x() - 0.018 * H, box.top(), 0.036 * H, box.height()), QColor(206, 184, 130));
        p.setPen(QPen(QColor(110, 80, 50), std::max(1.0, 0.004 * H)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(parcel);
        p.setPen(Qt::NoPen);
    }

    // Neck and head.
    p.fillRect(QRectF(cx + sway - 0.025 * H, top + 0.12 * H, 0.05 * H, 0.07 * H), shade(look.skin, -0.1));
    // The neck rectangle above ends 0.01 H below the shoulder line and starts behind the chin, so
    // the head has to follow it to hide its top edge. The factor 1.2 lets the head lean slightly
    // further than the body.
    headAt(p, QPointF(cx + sway * 1.2, top + 0.075 * H), 0.052 * H, 0.068 * H, look);
    return hands;
}

namespace {

// A dog trotting towards the viewer beside its owner, seen three-quarters: `feet` its front paws' line.
QPointF drawDog(QPainter &p, QPointF feet, double h, double phase)
{
    const QColor coat(150, 104, 60);
    // The dog takes two strides for each one of its owner, and still ends the sheet where it
    // began, since a whole number of turns fits in the cycle.
    const double trot = std::sin(2 * phase);
    // Legs, two pairs alternating.
    for (int i = 0; i < 4; ++i) {
        const double x = feet.x() + (i % 2 ? 0.22 : -0.22) * h + (i < 2 ? 0.0 : 0.12 * h);
        const double back = i < 2 ? 0.0 : -0.12 * h;
        // The two signs make diagonal legs lift together: with trot above zero these are i = 1 and
        // i = 2, the front leg on the right and the hind leg on the left; below zero it is the
        // other two. At zero all four stand.
        const double lift = 0.06 * h * std::max(0.0, (i % 2 ? 1 : -1) * trot * (i < 2 ? 1 : -1));
        strokeLimb(p, {QPointF(x, feet.y() - 0.55 * h + back), QPointF(x, feet.y() - lift + back)}, 0.13 * h, shade(coat, i < 2 ? 0.0 : -0.2));
    }
    QPainterPath body;
    body.addEllipse(QPointF(feet.x() + 0.06 * h, feet.y() - 0.6 * h), 0.36 * h, 0.22 * h);
    fillLit(p, body, coat, 0.2);
    // Tail up behind.
    p.setPen(QPen(shade(coat, -0.15), 0.07 * h, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(feet.x() + 0.34 * h, feet.y() - 0.72 * h), QPointF(feet.x() + 0.44 * h + 0.04 * h * trot, feet.y() - 0.98 * h));
    // drawEllipse strokes with the current pen, so the thick tail pen has to go before the snout,
    // nose and eyes are drawn.
    p.setPen(Qt::NoPen);
    // Head with ears and snout.
    const QPointF head(feet.x() - 0.1 * h, feet.y() - 0.86 * h);
    for (double side : {-1.0, 1.0}) {
        QPainterPath ear;
        ear.addEllipse(QPointF(head.x() + side * 0.17 * h, head.y() - 0.06 * h), 0.07 * h, 0.14 * h);
        fillLit(p, ear, shade(coat, -0.35));
    }
    QPainterPath skull;
    skull.addEllipse(head, 0.19 * h, 0.17 * h);
    fillLit(p, skull, coat);
    p.setBrush(shade(coat, 0.25));
    p.drawEllipse(QPointF(head.x(), head.y() + 0.08 * h), 0.1 * h, 0.08 * h);
    p.setBrush(QColor(30, 24, 22));
    p.drawEllipse(QPointF(head.x(), head.y() + 0.05 * h), 0.04 * h, 0.03 * h);
    for (double side : {-1.0, 1.0})
        p.drawEllipse(QPointF(head.x() + side * 0.08 * h, head.y() - 0.04 * h), 0.025 * h, 0.025 * h);
    p.fillRect(QRectF(head.x() - 0.14 * h, head.y() + 0.14 * h, 0.28 * h, 0.04 * h), QColor(180, 30, 40)); // collar
    // The middle of the collar band, which spans 0.14 h to 0.18 h below the head's centre; the
    // leash is tied here.
    return QPointF(head.x(), head.y() + 0.16 * h);
}

// The name becomes part of the asset path: "senior-dog" gives
// assets/images/city-senior-dog-walk-v1.png. Renaming a walker therefore renames its file.
AssetRecipe walker(const QString &name, CellDrawing drawCell)
{
    return picture(QStringLiteral("assets/images/city-%1-walk-v1.png").arg(name), sheetPixels, walkCycle(std::move(drawCell)));
}

void drawLeash(QPainter &p, QPointF hand, QPointF collar)
{
    QPainterPath leash;
    leash.moveTo(hand);
    // The control point lies 12 pixels below the lower of the two ends, hence max on a downward y,
    // so the leash sags whichever end is higher. The sag and the pen width are fixed in pixels and
    // don't scale with the figure.
    leash.quadTo(QPointF((hand.x() + collar.x()) / 2, std::max(hand.y(), collar.y()) + 12), collar);
    p.setPen(QPen(QColor(40, 30, 70), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(leash);
    p.setPen(Qt::NoPen);
}

} // namespace

Drawing walkCycle(CellDrawing drawCell)
{
    // The drawing is copied into the closure, because it runs after this call has returned.
    return [drawCell](QPainter &p, QSizeF size) {
        const double cw = size.width() / columns;
        const double ch = size.height() / rows;
        for (int frame = 0; frame < columns * rows; ++frame) {
            // Frames fill the sheet row by row: frame 5 is column 1, row 1, so its cell starts at
            // (256, 512).
            const QRectF cell((frame % columns) * cw, (frame / columns) * ch, cw, ch);
            p.save();
            p.setClipRect(cell.adjusted(3, 3, -3, -3));
            // Frame 5 gets 2 pi × 5 / 16, about 1.96. The product starts as a double, so the
            // division isn't an integer one. The last frame stops one step short of a full turn,
            // since the next step would repeat frame 0 and make the loop stutter.
            drawCell(p, cell, 2 * std::numbers::pi * frame / (columns * rows));
            p.restore();
        }
    };
}

QPointF feetAt(QRectF cell, double x)
{
    // In a cell of 512 this is 489 down, leaving 23 pixels below, of which the clip takes 3. The
    // rest holds the shoes, which reach below this line.
    return QPointF(cell.left() + x * cell.width(), cell.top() + 0.955 * cell.height());
}

void drawArmedStander(QPainter &p, QPointF feet, double height)
{
    Look gunman;
    gunman.cap = true;
    gunman.top = QColor(40, 42, 46);
    gunman.trousers = QColor(30, 32, 38);
    gunman.build = 1.08;
    gunman.leftHand = Carry::pistol;
    // Phase 0 is the standing pose: both feet level and both arms down. The look repeats that of
    // the male-opponent sheet below, so a change to one has to be made in the other to keep them
    // the same man.
    drawPerson(p, feet, height, 0, gunman);
}

// Each drawing captures its Look by value, since the recipes outlive the locals of this function.
std::vector<AssetRecipe> walkerPictures()
{
    std::vector<AssetRecipe> all;

    Look young;
    young.top = QColor(60, 150, 170);
    young.trousers = QColor(60, 84, 130);
    young.shoes = QColor(230, 230, 226);
    young.hair = QColor(110, 74, 40);
    all.push_back(walker("young", [young](QPainter &p, QRectF cell, double phase) {
        // The single figures share this ground line and differ in height only by their factor.
        // Here 0.88 × 512 is about 451, so the figure's top lies near 489 - 451 = 38 pixels, 7.5 %
        // down the cell.
        drawPerson(p, feetAt(cell, 0.5), 0.88 * cell.height(), phase, young);
    }));

    Look senior;
    senior.grey = true;
    senior.stoop = true;
    senior.top = QColor(120, 98, 80);
    senior.trousers = QColor(86, 84, 80);
    senior.build = 0.95;
    senior.rightHand = Carry::cane;
    senior.leftHand = Carry::leash;
    all.push_back(walker("senior-dog", [senior](QPainter &p, QRectF cell, double phase) {
        const double H = 0.84 * cell.height();
        // The owner and the dog come first because the leash needs both the hand point and the
        // collar point of the same frame. Drawing it last also puts it over both.
        const Hands hands = drawPerson(p, feetAt(cell, 0.38), H, phase, senior);
        const QPointF collar = drawDog(p, feetAt(cell, 0.78), 0.26 * H, phase);
        drawLeash(p, hands.left, collar);
    }));

    Look mother;
    mother.skirt = true;
    mother.longHair = true;
    mother.top = QColor(196, 120, 140);
    mother.trousers = QColor(70, 70, 110);
    mother.hair = QColor(60, 36, 26);
    mother.build = 0.88;
    mother.leftHand = Carry::hand;
    Look child;
    child.top = QColor(240, 196, 60);
    child.trousers = QColor(70, 110, 160);
    child.shoes = QColor(200, 50, 50);
    child.hair = QColor(150, 100, 50);
    child.build = 1.1;
    child.rightHand = Carry::hand;
    all.push_back(walker("family", [mother, child](QPainter &p, QRectF cell, double phase) {
        const double H = 0.88 * cell.height();
        const Hands parent = drawPerson(p, feetAt(cell, 0.36), H, phase, mother);
        // The child walks a quarter turn ahead, so the two don't step in unison. A constant offset
        // keeps the loop closed. Their hands move differently, and the line below is drawn anew in
        // each frame to bridge them.
        const Hands kid = drawPerson(p, feetAt(cell, 0.76), 0.5 * H, phase + std::numbers::pi / 2, child);
        p.setPen(QPen(child.skin, 0.02 * H, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(parent.left, kid.right);
        p.setPen(Qt::NoPen);
    }));

    Look gunman;
    gunman.cap = true;
    gunman.top = QColor(40, 42, 46);
    gunman.trousers = QColor(30, 32, 38);
    gunman.build = 1.08;
    gunman.leftHand = Carry::pistol;
    all.push_back(walker("male-opponent", [gunman](QPainter &p, QRectF cell, double phase) {
        drawPerson(p, feetAt(cell, 0.5), 0.9 * cell.height(), phase, gunman);
    }));

    Look knifeWoman;
    knifeWoman.longHair = true;
    knifeWoman.hair = QColor(30, 24, 22);
    knifeWoman.top = QColor(70, 30, 36);
    knifeWoman.trousers = QColor(34, 34, 40);
    knifeWoman.build = 0.9;
    knifeWoman.leftHand = Carry::pistol;
    knifeWoman.rightHand = Carry::knife;
    all.push_back(walker("female-opponent", [knifeWoman](QPainter &p, QRectF cell, double phase) {
        drawPerson(p, feetAt(cell, 0.5), 0.86 * cell.height(), phase, knifeWoman);
    }));

    Look clerk;
    clerk.top = QColor(52, 58, 72);
    clerk.trousers = QColor(48, 54, 66);
    clerk.tie = true;
    clerk.hair = QColor(40, 30, 24);
    clerk.rightHand = Carry::briefcase;
    all.push_back(walker("office", [clerk](QPainter &p, QRectF cell, double phase) {
        drawPerson(p, feetAt(cell, 0.5), 0.89 * cell.height(), phase, clerk);
    }));

    Look hiker;
    hiker.backpack = true;
    hiker.hood = false;
    hiker.top = QColor(70, 120, 70);
    hiker.trousers = QColor(110, 96, 70);
    hiker.shoes = QColor(90, 60, 40);
    hiker.hair = QColor(200, 160, 90);
    all.push_back(walker("backpack", [hiker](QPainter &p, QRectF cell, double phase) {
        drawPerson(p, feetAt(cell, 0.5), 0.87 * cell.height(), phase, hiker);
    }));

    Look him;
    him.top = QColor(150, 80, 50);
    him.trousers = QColor(70, 70, 76);
    // Narrow builds let two adults share one 256 pixel cell. He stands at 0.29 × 256 = 74; at
    // build 1 his outer arm would reach roughly 78 pixels to the left and the cell's clip would
    // cut it.
    him.build = 0.82;
    him.leftHand = Carry::hand;
    Look her;
    her.skirt = true;
    her.longHair = true;
    her.hair = QColor(170, 110, 60);
    her.top = QColor(90, 140, 190);
    her.trousers = QColor(40, 60, 90);
    her.build = 0.76;
    her.rightHand = Carry::hand;
    all.push_back(walker("couple", [him, her](QPainter &p, QRectF cell, double phase) {
        const double H = 0.88 * cell.height();
        const Hands a = drawPerson(p, feetAt(cell, 0.29), H, phase, him);
        // Half a turn flips the sign of the sine, so she steps with the opposite leg. Her right
        // arm and his left arm then swing forward together, and the clasped hands rise and fall as
        // a pair.
        const Hands b = drawPerson(p, feetAt(cell, 0.71), 0.95 * H, phase + std::numbers::pi, her);
        p.setPen(QPen(him.skin, 0.018 * H, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a.left, b.right);
        p.setPen(Qt::NoPen);
    }));
    return all;
}

} // namespace velkor::forge
