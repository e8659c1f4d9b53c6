// Target and animal pictures. Their opaque pixels are the targets' bodies when shots are scored by alpha,
// and they are kept inside the shapes that score the same kinds without a picture, so a shot on the drawn
// body scores alike whichever way it is scored. Sizes are twice the targets' natural boxes, with the boxes'
// exact aspect, so the picture fills its box with no empty band.
#include "asset_recipe.h"
#include "boar_drawing.h"
#include "paint_kit.h"

#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {

using std::numbers::pi;

// Takes the point and the rectangle in the same fractions, the rectangle as left, top, width and
// height, and counts all four edges as inside. silhouetteBody's 0.18, 0.03, 0.64, 0.80 therefore
// accepts x from 0.18 to 0.82 and y from 0.03 to 0.83.
bool inRect(QPointF p, double left, double top, double width, double height)
{
    return p.x() >= left && p.x() <= left + width && p.y() >= top && p.y() <= top + height;
}

// The distance is measured in fractions, where one unit of x and one unit of y are different pixel
// lengths unless the picture is square. On the 660 by 528 kneeling picture a radius of 0.11 spans
// 72.6 px sideways but 58.1 px up and down, so the accepted area is an ellipse on screen.
bool inCircle(QPointF p, double cx, double cy, double r) { return std::hypot(p.x() - cx, p.y() - cy) <= r; }

// Takes the same four numbers as inRect, so a body test and its outline can be written from one
// set of values and compared at a glance.
QPainterPath rectOutline(double left, double top, double width, double height)
{
    QPainterPath path;
    path.addRect(left, top, width, height);
    return path;
}

// The path counterpart of inCircle: one radius serves both axes in fraction space, so the path is
// stretched in pixels exactly as the test is.
QPainterPath circleOutline(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// Bodies by target kind, in fractions of the picture.
bool silhouetteBody(QPointF p) { return inRect(p, 0.18, 0.03, 0.64, 0.80); }
// Shared by both no-shoot pictures, though one is 752 px high and the other 692. It reaches down
// to 0.96, so the shoes, the lowest of which end at 0.942, fit inside. A change here affects both
// drawings and both outlines in the table at the end.
bool noShootBody(QPointF p) { return inRect(p, 0.12, 0.02, 0.76, 0.94); }
// A point counts if it falls in at least one of four overlapping shapes: torso, head, raised arm,
// legs. The raised-arm rectangle starts at 0.14 across and 0.12 down, which just takes in the
// knife's tip at 0.153, 0.132. kneelingOutline repeats these numbers, so the two must be changed
// together.
bool kneelingBody(QPointF p)
{
    return inRect(p, 0.3, 0.27, 0.36, 0.35) || inCircle(p, 0.56, 0.18, 0.11) || inRect(p, 0.14, 0.12, 0.30, 0.27)
           || inRect(p, 0.28, 0.54, 0.54, 0.34);
}
// The circle covers the head: it reaches 0.82 + 0.17 = 0.99 across, past the snout disc that ends
// near 0.956. The lower rectangle ends at 0.87 and so takes in the hooves, whose lowest edge is
// 0.855. boarOutline repeats the same numbers.
bool boarBody(QPointF p)
{
    return inRect(p, 0.08, 0.22, 0.78, 0.52) || inCircle(p, 0.82, 0.43, 0.17) || inRect(p, 0.18, 0.6, 0.62, 0.27);
}

// Joining with united() merges the overlapping parts into one area, so the outline has no edges
// running through the inside of the figure. The four shapes must stay equal to those in
// kneelingBody.
QPainterPath kneelingOutline()
{
    return rectOutline(0.3, 0.27, 0.36, 0.35)
        .united(circleOutline(0.56, 0.18, 0.11))
        .united(rectOutline(0.14, 0.12, 0.30, 0.27))
        .united(rectOutline(0.28, 0.54, 0.54, 0.34));
}

// The same three shapes as boarBody, merged into one outline for both still boar pictures.
// Changing one function without the other would make the outline and the point test disagree.
QPainterPath boarOutline()
{
    return rectOutline(0.08, 0.22, 0.78, 0.52).united(circleOutline(0.82, 0.43, 0.17)).united(rectOutline(0.18, 0.6, 0.62, 0.27));
}

const QColor outlineColour(28, 30, 32);
const QColor skin(205, 160, 128);
// The tone for skin in shadow: the adults' necks under the chin and the kneeling man's back hand.
const QColor skinDark(170, 122, 92);

// A face seen from the front: head ellipse, ears, eyes, brows, nose and mouth. `mood` > 0 frowns.
void face(QPainter &p, QPointF centre, double rx, double ry, const QColor &skinColour, double mood)
{
    // The head path is built first but filled after the loop, so the head covers the inner halves
    // of the ears.
    QPainterPath head;
    head.addEllipse(centre, rx, ry);
    for (double side : {-1.0, 1.0}) {
        QPainterPath ear;
        ear.addEllipse(QPointF(centre.x() + side * rx * 0.98, centre.y() + ry * 0.05), rx * 0.16, ry * 0.2);
        fillLit(p, ear, shade(skinColour, -0.08));
    }
    fillLit(p, head, skinColour, 0.14);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    // The eye line is kept in one variable because the brows and the top of the nose are placed
    // from it and must move with it. Callers that draw on top of a face, such as the glasses in
    // drawSenior, rely on the eyes' position as well.
    const double eyeY = centre.y() - ry * 0.02;
    for (double side : {-1.0, 1.0}) {
        const QPointF eye(centre.x() + side * rx * 0.38, eyeY);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 240, 232));
        p.drawEllipse(eye, rx * 0.17, ry * 0.08);
        p.setBrush(QColor(50, 42, 36));
        p.drawEllipse(eye, rx * 0.08, ry * 0.075);
        // The pen has a floor of 2 px so that brows survive on small faces. The child's rx is
        // 0.075 * 376 = 28.2 px, which would give 1.97 px, so the floor applies; the threat's 32
        // px gives about 2.2.
        p.setPen(QPen(QColor(60, 45, 35), std::max(2.0, rx * 0.07), Qt::SolidLine, Qt::RoundCap));
        // Since y grows downwards, a positive mood lowers the brow's end near the nose and lifts
        // the outer end. With mood 1 the ends lie 0.13 and 0.261 of ry above the eye line, which
        // is a frown. With mood -0.6 they lie 0.242 and 0.227 above it, so the inner end is
        // slightly the higher one.
        const double inner = mood * ry * 0.07;
        p.drawLine(QPointF(eye.x() - side * rx * 0.22, eyeY - ry * 0.2 + inner),
                   QPointF(eye.x() + side * rx * 0.22, eyeY - ry * 0.24 - inner * 0.3));
    }
    p.setPen(QPen(shade(skinColour, -0.35), std::max(1.5, rx * 0.05), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x(), eyeY + ry * 0.05), QPointF(centre.x() - rx * 0.07, centre.y() + ry * 0.3));
    p.drawLine(QPointF(centre.x() - rx * 0.07, centre.y() + ry * 0.3), QPointF(centre.x() + rx * 0.06, centre.y() + ry * 0.32));
    QPainterPath mouth;
    // The mood moves the mouth's corners and its middle in opposite directions. With mood 1 the
    // corners drop by 0.04 ry and the control point rises by 0.08 ry, so the mouth turns down.
    // With mood -0.6 the corners rise by 0.024 ry and the control point drops by 0.176 ry, which
    // makes a smile.
    const double my = centre.y() + ry * 0.52;
    mouth.moveTo(centre.x() - rx * 0.26, my + mood * ry * 0.04);
    mouth.quadTo(QPointF(centre.x(), my - mood * ry * 0.08 + (1 - mood) * ry * 0.08),
                 QPointF(centre.x() + rx * 0.26, my + mood * ry * 0.04));
    p.setPen(QPen(QColor(120, 60, 55), std::max(2.0, rx * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mouth);
}

// ---- threat: a man in a dark jacket and cap aiming a pistol ---------------------------------------------

void drawThreat(QPainter &p, QSizeF s)
{
    // Positions are given as fractions, the same units as the body tests, so a point can be
    // compared with silhouetteBody directly. Thicknesses and radii do not go through P; they are
    // multiplied by s.width() or s.height() where they are used.
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor jacket(47, 58, 69);
    const QColor jeans(56, 76, 104);

    // Legs, cut at mid-thigh like a torso target.
    QPainterPath legs = polygon({P(0.30, 0.60), P(0.70, 0.60), P(0.71, 0.82), P(0.515, 0.82), P(0.5, 0.69),
                                 P(0.485, 0.82), P(0.29, 0.82)});
    // The legs go first so that the torso, which reaches down to 0.63, hides their top edge at
    // 0.60. Their cut at 0.82 stays just above the lower limit of silhouetteBody at 0.83.
    fillLit(p, legs, jeans);
    p.setPen(QPen(shade(jeans, -0.35), 2));
    p.drawLine(P(0.5, 0.66), P(0.5, 0.69));

    // Neck and torso.
    p.fillRect(QRectF(P(0.455, 0.14), P(0.545, 0.2)), skinDark);
    // A cubic curve never leaves the hull of its end and control points, so it is enough to check
    // those against the body. The outermost ones here are 0.22 and 0.78, inside the 0.18 to 0.82
    // of silhouetteBody.
    QPainterPath torso;
    torso.moveTo(P(0.5, 0.18));
    torso.cubicTo(P(0.36, 0.18), P(0.25, 0.19), P(0.235, 0.24));
    torso.cubicTo(P(0.22, 0.34), P(0.27, 0.5), P(0.285, 0.63));
    torso.lineTo(P(0.715, 0.63));
    torso.cubicTo(P(0.73, 0.5), P(0.78, 0.34), P(0.765, 0.24));
    torso.cubicTo(P(0.75, 0.19), P(0.64, 0.18), P(0.5, 0.18));
    fillLit(p, torso, jacket, 0.16);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(torso);
    // Zip, collar and pockets.
    p.setPen(QPen(shade(jacket, -0.4), 3));
    p.drawLine(P(0.5, 0.2), P(0.5, 0.62));
    p.drawLine(P(0.43, 0.19), P(0.5, 0.235));
    p.drawLine(P(0.57, 0.19), P(0.5, 0.235));
    p.drawLine(P(0.33, 0.5), P(0.42, 0.53));
    p.drawLine(P(0.67, 0.5), P(0.58, 0.53));
    p.fillRect(QRectF(P(0.285, 0.6), P(0.715, 0.625)), QColor(30, 26, 24));
    p.fillRect(QRectF(P(0.48, 0.602), P(0.52, 0.623)), QColor(150, 140, 120));

    // Arms: both hands meet on the pistol at chest height.
    const double arm = 0.1 * s.width();
    strokeLimb(p, {P(0.29, 0.23), P(0.25, 0.33), P(0.34, 0.37)}, arm, jacket);
    strokeLimb(p, {P(0.71, 0.23), P(0.66, 0.37), P(0.42, 0.385)}, arm, shade(jacket, -0.05));

    // Pistol, aimed to the left and towards the viewer.
    QPainterPath slide = polygon({P(0.2, 0.315), P(0.44, 0.333), P(0.44, 0.372), P(0.2, 0.356)});
    QPainterPath grip = polygon({P(0.34, 0.35), P(0.42, 0.355), P(0.44, 0.445), P(0.365, 0.44)});
    // The grip is filled before the slide because they overlap between about 0.35 and 0.37 down,
    // and the slide has to lie on top.
    fillLit(p, grip, QColor(36, 38, 40));
    fillLit(p, slide, QColor(58, 62, 66), 0.3);
    p.setPen(QPen(QColor(12, 12, 14), 2));
    p.drawPath(slide);
    p.setBrush(QColor(8, 8, 8));
    p.drawEllipse(P(0.208, 0.336), 0.01 * s.width(), 0.009 * s.height());
    // Hands over the grip.
    QPainterPath hands;
    hands.addEllipse(QRectF(P(0.335, 0.35), P(0.44, 0.41)));
    fillLit(p, hands, skin, 0.12);
    p.setPen(QPen(shade(skin, -0.35), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hands);
    for (double y : {0.367, 0.381, 0.395})
        p.drawLine(P(0.345, y), P(0.39, y + 0.003));

    // Head with a dark cap and stubble.
    face(p, P(0.5, 0.105), 0.085 * s.width(), 0.058 * s.height(), skin, 1.0);
    // Painted over the finished face with a translucent colour, so the mouth underneath still
    // shows. The ellipse ends at 0.162, just above the chin at 0.105 + 0.058 = 0.163, so a change
    // to the face's centre or size must be carried over here.
    QPainterPath stubble;
    stubble.addEllipse(QRectF(P(0.43, 0.115), P(0.57, 0.162)));
    p.fillPath(stubble, withAlpha(QColor(60, 45, 40), 60));
    QPainterPath cap;
    cap.moveTo(P(0.41, 0.092));
    cap.cubicTo(P(0.41, 0.04), P(0.59, 0.04), P(0.59, 0.092));
    cap.lineTo(P(0.41, 0.092));
    fillLit(p, cap, QColor(28, 32, 36), 0.2);
    p.setPen(QPen(QColor(60, 66, 72), 2));
    p.drawLine(P(0.415, 0.088), P(0.585, 0.088));
}

// ---- no-shoot: a woman holding a child's hand ----------------------------------------------------------

void drawCivilianWithChild(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor coat(206, 170, 112);
    const QColor jeans(70, 98, 140);
    const QColor hair(92, 58, 36);

    // Woman: long hair behind, legs, coat, arms, head.
    QPainterPath hairBack;
    // This hair must come before everything else in the picture, because the coat, neck and face
    // are painted over it and leave just its sides visible.
    hairBack.addRoundedRect(QRectF(P(0.29, 0.05), P(0.47, 0.2)), 24, 30);
    fillLit(p, hairBack, hair);
    for (double x : {0.33, 0.43}) {
        // Each leg is placed around its own centre line. For 0.33 and 0.43 the tops run from 0.285
        // to 0.375 and from 0.385 to 0.475, leaving a narrow gap. They start at 0.55 so that the
        // coat, which ends at 0.57, covers the tops.
        QPainterPath leg = polygon({P(x - 0.045, 0.55), P(x + 0.045, 0.55), P(x + 0.04, 0.91), P(x - 0.035, 0.91)});
        fillLit(p, leg, jeans);
        QPainterPath shoe;
        shoe.addRoundedRect(QRectF(P(x - 0.045, 0.905), P(x + 0.055, 0.942)), 6, 6);
        fillLit(p, shoe, QColor(60, 40, 34));
    }
    p.fillRect(QRectF(P(0.35, 0.13), P(0.41, 0.17)), skinDark);
    QPainterPath body;
    body.moveTo(P(0.38, 0.155));
    body.cubicTo(P(0.3, 0.155), P(0.255, 0.165), P(0.25, 0.2));
    body.cubicTo(P(0.24, 0.3), P(0.23, 0.45), P(0.215, 0.57));
    body.lineTo(P(0.545, 0.57));
    body.cubicTo(P(0.53, 0.45), P(0.52, 0.3), P(0.51, 0.2));
    body.cubicTo(P(0.505, 0.165), P(0.46, 0.155), P(0.38, 0.155));
    fillLit(p, body, coat);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.setPen(QPen(shade(coat, -0.35), 3));
    p.drawLine(P(0.38, 0.18), P(0.39, 0.565));
    p.drawLine(P(0.24, 0.36), P(0.53, 0.36));
    p.setBrush(shade(coat, -0.45));
    // The buttons are 0.06 apart, but the one that would fall at 0.36 is left out because the belt
    // line runs there.
    for (double y : {0.24, 0.3, 0.42})
        p.drawEllipse(P(0.4, y), 4, 4);
    // Scarf.
    QPainterPath scarf = polygon({P(0.32, 0.155), P(0.44, 0.155), P(0.43, 0.19), P(0.33, 0.19)});
    fillLit(p, scarf, QColor(168, 52, 64));
    const double arm = 0.085 * s.width();
    // Her right arm holds a phone by her side; her left reaches down to the child's hand.
    strokeLimb(p, {P(0.27, 0.18), P(0.225, 0.31), P(0.215, 0.41)}, arm, coat);
    QPainterPath phone;
    phone.addRoundedRect(QRectF(P(0.195, 0.4), P(0.245, 0.445)), 4, 4);
    fillLit(p, phone, QColor(30, 34, 40), 0.3);
    // drawEllipse strokes with the current pen, so it is switched off here to give the hand no
    // border.
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(P(0.22, 0.425), 0.03 * s.width(), 0.018 * s.height());
    strokeLimb(p, {P(0.49, 0.18), P(0.55, 0.3), P(0.6, 0.43)}, arm, shade(coat, -0.04));
    face(p, P(0.38, 0.085), 0.08 * s.width(), 0.052 * s.height(), skin, -0.6);
    QPainterPath fringe;
    fringe.moveTo(P(0.3, 0.09));
    fringe.cubicTo(P(0.29, 0.02), P(0.47, 0.02), P(0.465, 0.09));
    fringe.cubicTo(P(0.42, 0.06), P(0.35, 0.055), P(0.3, 0.09));
    fillLit(p, fringe, hair);

    // Child in a red jacket reaching up for the hand.
    const QColor jacket(196, 58, 48);
    const QColor trousers(52, 62, 86);
    // The child's two legs meet at 0.70 at the hips and taper apart towards the shoes. Their tops
    // at 0.77 are hidden by the jacket, which ends at 0.785 and is drawn later.
    for (double x : {0.665, 0.735}) {
        QPainterPath leg = polygon({P(x - 0.035, 0.77), P(x + 0.035, 0.77), P(x + 0.03, 0.915), P(x - 0.03, 0.915)});
        fillLit(p, leg, trousers);
        QPainterPath shoe;
        shoe.addRoundedRect(QRectF(P(x - 0.04, 0.91), P(x + 0.045, 0.94)), 5, 5);
        fillLit(p, shoe, QColor(235, 235, 230));
    }
    QPainterPath childBody;
    childBody.moveTo(P(0.7, 0.585));
    childBody.cubicTo(P(0.64, 0.585), P(0.61, 0.6), P(0.61, 0.63));
    childBody.lineTo(P(0.6, 0.785));
    childBody.lineTo(P(0.8, 0.785));
    childBody.lineTo(P(0.79, 0.63));
    childBody.cubicTo(P(0.79, 0.6), P(0.76, 0.585), P(0.7, 0.585));
    fillLit(p, childBody, jacket);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(childBody);
    p.setPen(QPen(shade(jacket, -0.4), 2.5));
    p.drawLine(P(0.7, 0.6), P(0.7, 0.78));
    const double childArm = 0.06 * s.width();
    // The raised sleeve ends at 0.61, 0.455, close to the end of the woman's sleeve at 0.60, 0.43.
    // The face is drawn after it, so the head stays in front of the arm where they overlap.
    strokeLimb(p, {P(0.635, 0.61), P(0.62, 0.53), P(0.61, 0.455)}, childArm, jacket);
    strokeLimb(p, {P(0.77, 0.61), P(0.81, 0.69), P(0.815, 0.75)}, childArm, shade(jacket, -0.05));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(P(0.815, 0.76), 0.025 * s.width(), 0.015 * s.height());
    // The joined hands.
    QPainterPath hands;
    // One ellipse stands for both hands. It is centred between the ends of the two sleeves and
    // drawn after them to hide the join, so moving either arm means moving this too.
    hands.addEllipse(P(0.605, 0.445), 0.04 * s.width(), 0.022 * s.height());
    fillLit(p, hands, skin);
    face(p, P(0.7, 0.53), 0.075 * s.width(), 0.045 * s.height(), skin, -0.8);
    QPainterPath childHair;
    childHair.moveTo(P(0.625, 0.53));
    childHair.cubicTo(P(0.62, 0.47), P(0.78, 0.47), P(0.775, 0.53));
    childHair.cubicTo(P(0.74, 0.505), P(0.67, 0.5), P(0.625, 0.53));
    fillLit(p, childHair, QColor(196, 150, 80));
}

// ---- no-shoot: an older woman with a cane and a handbag -------------------------------------------------

void drawSenior(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor cardigan(130, 92, 120);
    const QColor skirt(62, 70, 92);
    const QColor hair(196, 196, 200);

    for (double x : {0.41, 0.52}) {
        QPainterPath leg = polygon({P(x - 0.035, 0.7), P(x + 0.035, 0.7), P(x + 0.03, 0.9), P(x - 0.03, 0.9)});
        fillLit(p, leg, QColor(196, 160, 136));
        QPainterPath shoe;
        shoe.addRoundedRect(QRectF(P(x - 0.045, 0.895), P(x + 0.05, 0.935)), 6, 6);
        fillLit(p, shoe, QColor(48, 36, 32));
    }
    // Drawn over the legs, whose tops at 0.70 lie above the hem at 0.72. The cardigan in turn
    // comes down to 0.51 and covers the waist edge at 0.47.
    QPainterPath skirtPath = polygon({P(0.32, 0.47), P(0.62, 0.47), P(0.66, 0.72), P(0.28, 0.72)});
    fillLit(p, skirtPath, skirt);
    p.setPen(QPen(shade(skirt, -0.3), 2));
    // The pleats fan out with the widening skirt. The term (x - 0.46) * 0.3 is zero for the middle
    // one and pushes the others outwards, so the lines from 0.38, 0.46 and 0.54 end at 0.346, 0.45
    // and 0.554.
    for (double x : {0.38, 0.46, 0.54})
        p.drawLine(P(x, 0.5), P(x - 0.01 + (x - 0.46) * 0.3, 0.715));
    p.fillRect(QRectF(P(0.44, 0.14), P(0.51, 0.18)), skinDark);
    QPainterPath body;
    body.moveTo(P(0.47, 0.165));
    body.cubicTo(P(0.38, 0.165), P(0.31, 0.18), P(0.3, 0.22));
    body.cubicTo(P(0.29, 0.32), P(0.3, 0.42), P(0.3, 0.51));
    body.lineTo(P(0.64, 0.51));
    body.cubicTo(P(0.645, 0.42), P(0.655, 0.32), P(0.645, 0.22));
    body.cubicTo(P(0.635, 0.18), P(0.56, 0.165), P(0.47, 0.165));
    fillLit(p, body, cardigan);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.setPen(QPen(shade(cardigan, -0.4), 2.5));
    p.drawLine(P(0.47, 0.19), P(0.47, 0.505));
    p.setBrush(QColor(230, 222, 200));
    for (double y : {0.23, 0.29, 0.35, 0.41})
        p.drawEllipse(P(0.485, y), 4, 4);
    // Blouse collar.
    p.setBrush(QColor(236, 232, 222));
    p.setPen(QPen(QColor(150, 140, 130), 1.5));
    p.drawPath(polygon({P(0.41, 0.17), P(0.47, 0.2), P(0.53, 0.17), P(0.51, 0.215), P(0.47, 0.205), P(0.43, 0.215)}));

    const double arm = 0.085 * s.width();
    // Cane in her right hand.
    p.setPen(QPen(QColor(92, 60, 36), 0.028 * s.width(), Qt::SolidLine, Qt::RoundCap));
    // Drawn before the arm and hand, so the hand closes over the top of the cane. The round cap
    // adds about 5 px below 0.93, which still ends inside the body's lower limit of 0.96.
    p.drawLine(P(0.245, 0.48), P(0.225, 0.93));
    QPainterPath handle;
    handle.moveTo(P(0.245, 0.485));
    handle.cubicTo(P(0.25, 0.44), P(0.31, 0.44), P(0.315, 0.48));
    // The handle is an open curve, and drawPath would fill the area between the curve and its
    // chord with the collar's colour if the brush were left on.
    p.setBrush(Qt::NoBrush);
    p.drawPath(handle);
    strokeLimb(p, {P(0.32, 0.2), P(0.275, 0.34), P(0.255, 0.47)}, arm, cardigan);
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(P(0.255, 0.48), 0.035 * s.width(), 0.02 * s.height());
    // Handbag on the crook of her left arm.
    strokeLimb(p, {P(0.62, 0.2), P(0.67, 0.33), P(0.6, 0.4)}, arm, shade(cardigan, -0.05));
    QPainterPath strap;
    // The strap runs down to 0.45 and is drawn first, so the bag, which starts at 0.44, covers its
    // loose end.
    strap.moveTo(P(0.655, 0.34));
    strap.cubicTo(P(0.62, 0.38), P(0.64, 0.44), P(0.66, 0.45));
    p.setPen(QPen(QColor(70, 40, 30), 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(strap);
    QPainterPath bag;
    bag.addRoundedRect(QRectF(P(0.6, 0.44), P(0.8, 0.55)), 10, 10);
    fillLit(p, bag, QColor(110, 56, 40));
    p.setPen(QPen(QColor(210, 180, 110), 2));
    p.drawLine(P(0.62, 0.47), P(0.78, 0.47));

    face(p, P(0.47, 0.095), 0.085 * s.width(), 0.055 * s.height(), QColor(214, 176, 150), -0.7);
    // Wrinkles, glasses and a grey bun.
    p.setPen(QPen(withAlpha(QColor(140, 100, 80), 160), 1.5));
    p.drawLine(P(0.43, 0.068), P(0.51, 0.066));
    p.setPen(QPen(QColor(40, 40, 46), 2.2));
    p.setBrush(withAlpha(QColor(220, 230, 240), 60));
    p.drawEllipse(P(0.438, 0.094), 0.03 * s.width(), 0.011 * s.height());
    p.drawEllipse(P(0.502, 0.094), 0.03 * s.width(), 0.011 * s.height());
    p.drawLine(P(0.458, 0.093), P(0.482, 0.093));
    QPainterPath hairTop;
    hairTop.moveTo(P(0.385, 0.1));
    hairTop.cubicTo(P(0.37, 0.035), P(0.57, 0.035), P(0.555, 0.1));
    hairTop.cubicTo(P(0.53, 0.07), P(0.41, 0.07), P(0.385, 0.1));
    fillLit(p, hairTop, hair);
    QPainterPath bun;
    bun.addEllipse(P(0.47, 0.04), 0.05 * s.width(), 0.017 * s.height());
    fillLit(p, bun, shade(hair, -0.06));
}

// ---- threat: a kneeling man raising a knife, seen from the side ----------------------------------------

void drawKneelingKnife(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor hoodie(66, 72, 60);
    const QColor trousers(44, 48, 56);

    // Rear leg: knee on the ground, shin lying back.
    const double leg = 0.075 * s.height();
    strokeLimb(p, {P(0.52, 0.57), P(0.6, 0.8), P(0.77, 0.82)}, leg * 1.05, shade(trousers, -0.08));
    QPainterPath rearShoe;
    rearShoe.addRoundedRect(QRectF(P(0.74, 0.775), P(0.805, 0.855)), 6, 6);
    fillLit(p, rearShoe, QColor(30, 30, 30));
    // Front leg: thigh forward, shin down to a planted foot.
    strokeLimb(p, {P(0.5, 0.57), P(0.37, 0.6), P(0.355, 0.8)}, leg * 1.1, trousers);
    QPainterPath shoe = polygon({P(0.29, 0.8), P(0.38, 0.78), P(0.39, 0.855), P(0.29, 0.86)});
    fillLit(p, shoe, QColor(30, 30, 30));

    // Torso leaning forward.
    QPainterPath torso;
    torso.moveTo(P(0.46, 0.29));
    torso.cubicTo(P(0.53, 0.27), P(0.62, 0.29), P(0.63, 0.36));
    torso.cubicTo(P(0.64, 0.45), P(0.62, 0.53), P(0.6, 0.6));
    torso.lineTo(P(0.43, 0.6));
    torso.cubicTo(P(0.4, 0.5), P(0.4, 0.38), P(0.46, 0.29));
    fillLit(p, torso, hoodie);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(torso);
    p.setPen(QPen(shade(hoodie, -0.35), 2.5));
    p.drawLine(P(0.45, 0.47), P(0.56, 0.48));
    // Back arm rests on the thigh.
    const double arm = 0.06 * s.height() * 1.3;
    strokeLimb(p, {P(0.575, 0.33), P(0.61, 0.45), P(0.52, 0.54)}, arm, shade(hoodie, -0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(skinDark);
    p.drawEllipse(P(0.505, 0.545), 0.022 * s.width(), 0.03 * s.height());

    // Head in profile with the hood up, looking left.
    QPainterPath head;
    // The radii are scaled by different sides of the picture and come to 33 px across and 37 px
    // down, so the head is slightly taller than wide.
    head.addEllipse(P(0.56, 0.18), 0.05 * s.width(), 0.07 * s.height());
    fillLit(p, head, skin, 0.12);
    QPainterPath nose = polygon({P(0.512, 0.165), P(0.497, 0.195), P(0.515, 0.2)});
    fillLit(p, nose, skin);
    p.setPen(QPen(outlineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 26, 24));
    p.drawEllipse(P(0.53, 0.165), 0.006 * s.width(), 0.008 * s.height());
    p.setPen(QPen(QColor(40, 30, 26), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(P(0.518, 0.148), P(0.545, 0.152));
    p.drawLine(P(0.515, 0.215), P(0.53, 0.212));
    QPainterPath hood;
    // The hood is a crescent around the back of the head. Its inner curve passes through about 0.6
    // across, leaving the left part of the head, with the eye and nose, uncovered.
    hood.moveTo(P(0.525, 0.14));
    hood.cubicTo(P(0.53, 0.09), P(0.62, 0.085), P(0.63, 0.16));
    hood.cubicTo(P(0.635, 0.23), P(0.61, 0.27), P(0.575, 0.285));
    hood.lineTo(P(0.56, 0.25));
    hood.cubicTo(P(0.6, 0.22), P(0.6, 0.14), P(0.525, 0.14));
    fillLit(p, hood, shade(hoodie, -0.05));

    // Front arm raised, knife in the fist.
    strokeLimb(p, {P(0.5, 0.33), P(0.36, 0.3), P(0.25, 0.2)}, arm, hoodie);
    // The tip at 0.153 is the leftmost point of the figure and sits just inside the raised-arm
    // rectangle of kneelingBody, which begins at 0.14. A longer blade or a wider swing would stick
    // out of the scored shape.
    QPainterPath blade = polygon({P(0.24, 0.185), P(0.153, 0.132), P(0.175, 0.13), P(0.255, 0.17)});
    QLinearGradient steel(P(0.16, 0.13), P(0.25, 0.19));
    steel.setColorAt(0, QColor(240, 244, 248));
    steel.setColorAt(1, QColor(140, 150, 160));
    p.fillPath(blade, steel);
    p.setPen(QPen(QColor(60, 64, 70), 1.5));
    p.drawPath(blade);
    // The handle covers the root of the blade, and the fist is painted over the handle, so the
    // order of these three gives the look of a closed grip.
    p.setPen(QPen(QColor(40, 28, 20), 0.03 * s.height(), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(P(0.25, 0.18), P(0.27, 0.21));
    QPainterPath fist;
    fist.addEllipse(P(0.255, 0.2), 0.028 * s.width(), 0.035 * s.height());
    fillLit(p, fist, skin);
}

// ---- vehicles ------------------------------------------------------------------------------------------

void wheel(QPainter &p, QPointF centre, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 22, 24));
    p.drawEllipse(centre, radius, radius);
    // The gradient has the same radius as the ellipse it fills, 0.62 of the wheel, so its darkest
    // stop lands exactly on the rim's edge. What remains outside is the tyre.
    QRadialGradient rim(centre, radius * 0.62);
    rim.setColorAt(0, QColor(210, 214, 218));
    rim.setColorAt(0.7, QColor(150, 156, 162));
    rim.setColorAt(1, QColor(80, 84, 90));
    p.setBrush(rim);
    p.drawEllipse(centre, radius * 0.62, radius * 0.62);
    p.setPen(QPen(QColor(70, 74, 80), radius * 0.08));
    for (int i = 0; i < 5; ++i) {
        // Five spokes stand 72 degrees apart, turned by 0.3 radians so that none points straight
        // to the side. They run from 0.15 to 0.55 of the radius, and the pen's default square cap
        // adds 0.04 at both ends, so they meet the hub at 0.12 and stay within the rim at 0.62.
        const double a = i * 2 * pi / 5 + 0.3;
        p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.15,
                   centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.55);
    }
    p.setBrush(QColor(60, 62, 66));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
}

// Builds the car from back to front: ground shadow, painted body, glass, door lines and small
// fittings, then the wheels. The car goes into the table without a body test or outline, so its
// shape is not tied to any numbers elsewhere in these drawings.
void drawCarSide(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor paint(148, 30, 36);
    QPainterPath shadowPath;
    shadowPath.addEllipse(QRectF(P(0.05, 0.86), P(0.95, 0.97)));
    p.fillPath(shadowPath, withAlpha(Qt::black, 90));

    QPainterPath body;
    body.moveTo(P(0.035, 0.66));
    body.cubicTo(P(0.03, 0.55), P(0.05, 0.5), P(0.12, 0.48));
    body.lineTo(P(0.3, 0.45));
    body.cubicTo(P(0.36, 0.33), P(0.42, 0.22), P(0.5, 0.2));
    body.lineTo(P(0.7, 0.2));
    body.cubicTo(P(0.76, 0.21), P(0.82, 0.34), P(0.86, 0.43));
    body.cubicTo(P(0.94, 0.45), P(0.975, 0.5), P(0.97, 0.62));
    body.lineTo(P(0.965, 0.78));
    body.lineTo(P(0.035, 0.78));
    body.closeSubpath();
    // Both ends have x at 0, so the shading runs straight down from 0.2 to 0.8 of the picture. The
    // narrow bright stop at 0.52 therefore falls at 0.2 + 0.6 * 0.52 = 0.512 and reads as a crease
    // along the doors.
    QLinearGradient bodyShade(P(0, 0.2), P(0, 0.8));
    bodyShade.setColorAt(0, shade(paint, 0.25));
    bodyShade.setColorAt(0.45, paint);
    bodyShade.setColorAt(0.52, shade(paint, 0.3));
    bodyShade.setColorAt(0.56, paint);
    bodyShade.setColorAt(1, shade(paint, -0.5));
    p.fillPath(body, bodyShade);
    p.setPen(QPen(shade(paint, -0.7), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Windows.
    QPainterPath front = polygon({P(0.335, 0.45), P(0.415, 0.27), P(0.49, 0.24), P(0.57, 0.24), P(0.57, 0.45)});
    QPainterPath rear = polygon({P(0.595, 0.45), P(0.595, 0.24), P(0.69, 0.24), P(0.735, 0.27), P(0.8, 0.43)});
    // One gradient in picture coordinates fills both windows, so the reflection continues from one
    // to the other across the pillar between 0.57 and 0.595.
    QLinearGradient glass(P(0.4, 0.24), P(0.6, 0.46));
    glass.setColorAt(0, QColor(150, 190, 214));
    glass.setColorAt(0.5, QColor(62, 86, 104));
    glass.setColorAt(1, QColor(34, 44, 54));
    p.fillPath(front, glass);
    p.fillPath(rear, glass);
    p.setPen(QPen(QColor(30, 30, 34), 5));
    p.drawPath(front);
    p.drawPath(rear);
    // Doors, handles, lights, bumper, mirror.
    p.setPen(QPen(shade(paint, -0.6), 2.5));
    p.drawLine(P(0.335, 0.46), P(0.33, 0.75));
    p.drawLine(P(0.583, 0.45), P(0.585, 0.76));
    p.drawLine(P(0.8, 0.45), P(0.81, 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 204));
    p.drawRoundedRect(QRectF(P(0.5, 0.52), P(0.55, 0.54)), 4, 4);
    p.drawRoundedRect(QRectF(P(0.73, 0.52), P(0.78, 0.54)), 4, 4);
    p.setBrush(QColor(250, 236, 190));
    p.drawRoundedRect(QRectF(P(0.04, 0.52), P(0.1, 0.58)), 8, 8);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(P(0.935, 0.5), P(0.97, 0.58)), 6, 6);
    p.setBrush(QColor(40, 40, 44));
    p.drawRoundedRect(QRectF(P(0.03, 0.68), P(0.2, 0.76)), 8, 8);
    p.drawRoundedRect(QRectF(P(0.82, 0.68), P(0.97, 0.76)), 8, 8);
    p.setBrush(shade(paint, -0.3));
    p.drawRoundedRect(QRectF(P(0.33, 0.41), P(0.37, 0.46)), 5, 5);
    // Wheel arches and wheels.
    for (double x : {0.2, 0.8}) {
        // The brush must be set again on each pass, because wheel() leaves the hub's colour behind
        // and the second arch would otherwise be painted with it.
        p.setBrush(QColor(18, 18, 20));
        p.drawEllipse(P(x, 0.76), 0.105 * s.width(), 0.2 * s.height());
        // The radius is a single pixel length taken from the height, 0.155 * 570 = 88 px, so the
        // wheel stays round in a picture that is much wider than high. The tyre's bottom is at
        // 0.935, inside the ground shadow.
        wheel(p, P(x, 0.78), 0.155 * s.height());
    }
}

void drawCarFront(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor paint(38, 70, 120);
    QPainterPath shadowPath;
    shadowPath.addEllipse(QRectF(P(0.03, 0.88), P(0.97, 0.98)));
    p.fillPath(shadowPath, withAlpha(Qt::black, 90));
    // Tyres below the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 22));
    // The tyres are painted before the body, which comes down to 0.82, so just the part from there
    // to 0.93 shows.
    p.drawRoundedRect(QRectF(P(0.08, 0.72), P(0.22, 0.93)), 10, 10);
    p.drawRoundedRect(QRectF(P(0.78, 0.72), P(0.92, 0.93)), 10, 10);

    QPainterPath body;
    body.moveTo(P(0.06, 0.82));
    body.lineTo(P(0.05, 0.56));
    body.cubicTo(P(0.06, 0.48), P(0.1, 0.46), P(0.18, 0.44));
    body.lineTo(P(0.24, 0.2));
    body.cubicTo(P(0.3, 0.14), P(0.7, 0.14), P(0.76, 0.2));
    body.lineTo(P(0.82, 0.44));
    body.cubicTo(P(0.9, 0.46), P(0.94, 0.48), P(0.95, 0.56));
    body.lineTo(P(0.94, 0.82));
    body.closeSubpath();
    QLinearGradient bodyShade(P(0, 0.15), P(0, 0.85));
    bodyShade.setColorAt(0, shade(paint, 0.3));
    bodyShade.setColorAt(0.5, paint);
    bodyShade.setColorAt(1, shade(paint, -0.5));
    p.fillPath(body, bodyShade);
    p.setPen(QPen(shade(paint, -0.7), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // Windscreen with a wiper.
    QPainterPath screen = polygon({P(0.21, 0.43), P(0.27, 0.21), P(0.73, 0.21), P(0.79, 0.43)});
    QLinearGradient glass(P(0.3, 0.21), P(0.6, 0.44));
    glass.setColorAt(0, QColor(170, 204, 224));
    glass.setColorAt(0.55, QColor(60, 84, 104));
    glass.setColorAt(1, QColor(30, 40, 50));
    p.fillPath(screen, glass);
    p.setPen(QPen(QColor(24, 24, 28), 5));
    p.drawPath(screen);
    p.setPen(QPen(QColor(20, 20, 20), 3));
    p.drawLine(P(0.3, 0.42), P(0.46, 0.34));
    // Mirrors.
    for (double side : {-1.0, 1.0}) {
        QPainterPath mirror;
        // The side factor moves the centre to 0.08 or 0.92, while the half width of 0.045 keeps
        // its sign. The rectangle therefore has its left edge first on both sides.
        mirror.addRoundedRect(QRectF(P(0.5 + side * 0.42 - 0.045, 0.36), P(0.5 + side * 0.42 + 0.045, 0.43)), 6, 6);
        fillLit(p, mirror, paint);
    }
    // Headlights, grille, badge, bumper and number plate.
    for (double side : {-1.0, 1.0}) {
        // Here the side factor mirrors the corners themselves. On the left the lamp runs from 0.3
        // out to 0.09, on the right from 0.7 out to 0.91. The gradient uses the same factor, so
        // both lamps are brightest at the end next to the grille.
        QPainterPath light = polygon({P(0.5 + side * 0.2, 0.52), P(0.5 + side * 0.41, 0.5), P(0.5 + side * 0.41, 0.58),
                                      P(0.5 + side * 0.22, 0.59)});
        QLinearGradient lamp(P(0.5 + side * 0.2, 0.5), P(0.5 + side * 0.41, 0.59));
        lamp.setColorAt(0, QColor(255, 252, 236));
        lamp.setColorAt(1, QColor(180, 190, 200));
        p.fillPath(light, lamp);
        p.setPen(QPen(QColor(40, 40, 44), 2));
        p.drawPath(light);
    }
    QPainterPath grille;
    grille.addRoundedRect(QRectF(P(0.3, 0.53), P(0.7, 0.66)), 10, 10);
    p.fillPath(grille, QColor(24, 26, 30));
    p.setPen(QPen(QColor(70, 74, 80), 2));
    // Gives four slats, at 0.555, 0.58, 0.605 and 0.63. The next step, 0.655, fails the test,
    // which keeps the lines off the grille's lower edge at 0.66.
    for (double y = 0.555; y < 0.65; y += 0.025)
        p.drawLine(P(0.32, y), P(0.68, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 204, 210));
    p.drawEllipse(P(0.5, 0.595), 0.03 * s.width(), 0.028 * s.height());
    p.setBrush(QColor(30, 30, 34));
    p.drawRoundedRect(QRectF(P(0.07, 0.7), P(0.93, 0.8)), 10, 10);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(P(0.37, 0.71), P(0.63, 0.785)), 4, 4);
    p.fillPath(plate, QColor(244, 244, 240));
    p.fillRect(QRectF(P(0.37, 0.71), P(0.395, 0.785)), QColor(30, 70, 170));
    QFont font("Liberation Sans");
    // The size is set in pixels and not in points, so the text keeps its proportion to the picture
    // whatever resolution the paint device reports. At 520 px high this is 26 px.
    font.setPixelSize(int(0.05 * s.height()));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    // The text box starts at 0.4, after the blue strip that ends at 0.395, so the text is centred
    // in the white part and not in the whole plate.
    p.drawText(QRectF(P(0.4, 0.71), P(0.63, 0.785)), Qt::AlignCenter, "WX 4721");
}

// ---- boars ---------------------------------------------------------------------------------------------

} // namespace

// Draws a boar facing right inside `box`, which is given in fractions of the picture `s`; the
// still pictures pass the whole picture, the walk sheet one part of it. `legPhase` is an angle in
// radians that sets the stride, `bob` shifts the animal down by a fraction of the box height, and
// `rounded` picks the shaded look. It stands outside the unnamed namespace, so other source files
// can call it too.
void drawBoar(QPainter &p, QSizeF s, QRectF box, double legPhase, double bob, bool rounded)
{
    // Coordinates are fractions of the box, turned first into fractions of the picture and then
    // into pixels. Because `bob` is added here, it moves everything placed through P, hooves
    // included.
    auto P = [&](double x, double y) {
        return QPointF((box.left() + x * box.width()) * s.width(), (box.top() + (y + bob) * box.height()) * s.height());
    };
    // The box height in pixels, the measure for thicknesses that have to shrink with the box. A
    // leg is 0.075 * 476 = 35.7 px in a still picture and 27.7 px in the walk sheet, where the box
    // is 369.6 px high.
    const double unit = box.height() * s.height();
    const QColor fur = rounded ? QColor(92, 70, 52) : QColor(70, 54, 42);
    const QColor dark = shade(fur, -0.45);

    // Legs first: far pair darker.
    struct Leg {
        double x, phase;
        bool far;
    };
    // The phases pair the legs diagonally: far hind with near fore at 0, far fore with near hind
    // at half a cycle. The far legs must stay first in the array, because the loop draws in this
    // order and the near legs have to overlap them.
    const Leg legs[] = {{0.26, 0.0, true}, {0.66, pi, true}, {0.33, pi, false}, {0.72, 0.0, false}};
    for (const Leg &leg : legs) {
        const double swing = 0.045 * std::sin(legPhase + leg.phase);
        // A foot is raised just while the cosine is positive, which is when the sine in `swing` is
        // growing and the foot moves towards the snout. On the way back the maximum holds the lift
        // at zero, so the foot stays down. At phase 0 the foot is mid-stride and 0.03 up; at pi it
        // is mid-stride on the ground.
        const double lift = std::max(0.0, 0.03 * std::cos(legPhase + leg.phase));
        const QColor c = leg.far ? shade(fur, -0.3) : fur;
        // The knee takes 0.4 of the swing and half of the lift, so the leg bends instead of
        // turning stiffly. The top at 0.6 does not move and is hidden by the body, which is
        // painted afterwards.
        strokeLimb(p, {P(leg.x, 0.6), P(leg.x + swing * 0.4, 0.74 - lift * 0.5), P(leg.x + swing, 0.83 - lift)},
                   0.075 * unit, c);
        QPainterPath hoof;
        hoof.addRoundedRect(QRectF(P(leg.x + swing - 0.022, 0.815 - lift), P(leg.x + swing + 0.022, 0.855 - lift)), 4, 4);
        p.fillPath(hoof, QColor(24, 20, 18));
    }

    QPainterPath body;
    body.moveTo(P(0.11, 0.45));
    body.cubicTo(P(0.11, 0.34), P(0.2, 0.31), P(0.32, 0.3));
    body.cubicTo(P(0.45, 0.29), P(0.52, 0.235), P(0.62, 0.235)); // the high shoulder hump
    body.cubicTo(P(0.7, 0.235), P(0.76, 0.29), P(0.82, 0.36));
    body.lineTo(P(0.945, 0.46)); // snout top
    body.lineTo(P(0.95, 0.525));
    body.cubicTo(P(0.9, 0.565), P(0.82, 0.61), P(0.76, 0.63));
    body.cubicTo(P(0.68, 0.69), P(0.58, 0.68), P(0.5, 0.665));
    body.cubicTo(P(0.36, 0.685), P(0.22, 0.68), P(0.15, 0.62));
    body.cubicTo(P(0.11, 0.57), P(0.11, 0.5), P(0.11, 0.45));
    if (rounded) {
        QLinearGradient volume(P(0, 0.22), P(0, 0.7));
        volume.setColorAt(0, shade(fur, 0.2));
        volume.setColorAt(0.45, fur);
        volume.setColorAt(1, shade(fur, -0.5));
        p.fillPath(body, volume);
        // Belly shadow and rim light along the back.
        p.save();
        p.setClipPath(body);
        QLinearGradient belly(P(0, 0.45), P(0, 0.7));
        belly.setColorAt(0, withAlpha(Qt::black, 0));
        belly.setColorAt(1, withAlpha(Qt::black, 110));
        p.fillRect(QRectF(P(0, 0.45), P(1, 0.75)), belly);
        p.setPen(QPen(withAlpha(QColor(230, 200, 160), 110), 0.025 * unit));
        p.setBrush(Qt::NoBrush);
        // The path is already in pixels, so the shift is too: 0.012 of the box height downwards.
        // Along the back this brings the light line inside the body, while along the belly it
        // moves outside and the clip removes most of it.
        p.drawPath(body.translated(0, 0.012 * unit));
        p.restore();
    } else {
        fillLit(p, body, fur, 0.1);
    }
    // Bristly mane along the back.
    p.setPen(QPen(dark, std::max(2.0, 0.012 * unit), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 26; ++i) {
        // Dividing by 25 makes the last of the 26 bristles land exactly on t = 1, at x = 0.75.
        const double t = i / 25.0;
        const double x = 0.3 + 0.45 * t;
        // The squared sine follows the hump of the back. It gives y of about 0.30 at both ends and
        // 0.245 in the middle, at x = 0.525. A bristle starts 0.03 below that, within the fur, and
        // ends 0.012 above it, leaning towards the tail. A change to the back's curve needs a
        // matching change here.
        const double y = 0.305 - 0.07 * std::pow(std::sin(pi * (0.15 + 0.7 * t)), 2.0) + 0.01;
        p.drawLine(P(x, y + 0.03), P(x - 0.012, y - 0.012));
    }
    p.setPen(QPen(dark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // Ear, eye, snout disc, tusk and tail.
    QPainterPath ear = polygon({P(0.71, 0.3), P(0.69, 0.235), P(0.75, 0.29)});
    fillLit(p, ear, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 12, 10));
    // The two radii use different sides of the box but come to about 6.7 px each in a still
    // picture, so the eye looks round. This depends on the box keeping the 840 to 476 proportions.
    p.drawEllipse(P(0.815, 0.39), 0.008 * box.width() * s.width(), 0.014 * unit);
    QPainterPath snout;
    snout.addEllipse(P(0.945, 0.502), 0.011 * box.width() * s.width(), 0.034 * unit);
    fillLit(p, snout, QColor(70, 46, 40));
    QPainterPath tusk;
    tusk.moveTo(P(0.9, 0.545));
    tusk.cubicTo(P(0.91, 0.49), P(0.925, 0.48), P(0.93, 0.5));
    tusk.lineTo(P(0.915, 0.55));
    p.fillPath(tusk, QColor(238, 230, 206));
    p.setPen(QPen(dark, 0.02 * unit, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath tail;
    tail.moveTo(P(0.105, 0.38));
    tail.cubicTo(P(0.09, 0.4), P(0.095, 0.45), P(0.09, 0.5));
    p.drawPath(tail);
}

namespace {

// Both still boars use the whole picture as the box and freeze the stride at 0.6 radians, where
// the two leg pairs are 0.025 forward and 0.025 back. Keeping the pose the same lets them share
// boarBody and boarOutline.
void drawBoarCutout(QPainter &p, QSizeF s) { drawBoar(p, s, QRectF(0, 0, 1, 1), 0.6, 0, false); }
void drawBoarPseudo3d(QPainter &p, QSizeF s) { drawBoar(p, s, QRectF(0, 0, 1, 1), 0.6, 0, true); }

// Four frames of a walk cycle side by side, each twice as wide as high.
void drawBoarWalkSheet(QPainter &p, QSizeF s)
{
    for (int frame = 0; frame < 4; ++frame) {
        const double left = frame / 4.0;
        // A quarter of the cycle per frame, so the step after the fourth frame leads back to the
        // first. In the third frame the diagonal leg pairs have changed places compared with the
        // first.
        const double phase = frame * pi / 2;
        // The boar keeps the proportions of the still pictures inside each frame.
        const double height = 0.88;
        // Width and height are fractions of different lengths, so the still pictures' ratio has to
        // be corrected by the sheet's own. With 3360 by 420 this gives 0.88 * 1.765 * 0.125 =
        // 0.194, or 652 px beside a height of 369.6 px. The frame is 840 px wide, which leaves
        // about 94 px free on both sides.
        const double width = height * (420.0 / 238.0) * (s.height() / s.width());
        drawBoar(p, s, QRectF(left + (0.25 - width) / 2, 0.06, width, height), phase, 0.012 * std::sin(2 * phase),
                 true);
    }
}

// ---- TS-9 police qualification target -------------------------------------------------------------------

void drawTs9(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const double W = s.width();
    const double H = s.height();
    p.fillRect(QRectF(0, 0, W, H), QColor(26, 26, 26));
    const QColor light(244, 244, 240);
    const QPen edge(QColor(48, 48, 48), 2.8);
    // Filling before stroking lets each new shape hide the edges of the ones beneath it, so the
    // order of the calls below decides what lies in front. Both calls take their colour or pen as
    // an argument and leave the painter's own pen and brush as they were.
    auto shape = [&](const QPainterPath &path) {
        p.fillPath(path, light);
        p.strokePath(path, edge);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    // Both radii come from the width, 61.2 px, so the discs are round on a sheet that is higher
    // than wide.
    p.drawEllipse(P(0.2, 0.1), 0.12 * W, 0.12 * W);
    p.drawEllipse(P(0.8, 0.1), 0.12 * W, 0.12 * W);

    QPainterPath torso;
    torso.moveTo(P(0.36, 0.34));
    torso.cubicTo(P(0.28, 0.43), P(0.25, 0.62), P(0.3, 0.88));
    torso.lineTo(P(0.7, 0.88));
    torso.cubicTo(P(0.75, 0.62), P(0.72, 0.43), P(0.64, 0.34));
    torso.cubicTo(P(0.58, 0.39), P(0.42, 0.39), P(0.36, 0.34));
    shape(torso);
    QPainterPath left;
    // Neither arm's path is closed. The fill closes it by itself, but the stroke follows just the
    // drawn segments, so no line crosses the shoulder where the arm joins the torso.
    left.moveTo(P(0.34, 0.42));
    left.cubicTo(P(0.17, 0.36), P(0.12, 0.46), P(0.16, 0.61));
    left.cubicTo(P(0.2, 0.75), P(0.28, 0.78), P(0.3, 0.84));
    left.lineTo(P(0.35, 0.84));
    left.cubicTo(P(0.31, 0.64), P(0.3, 0.5), P(0.38, 0.43));
    shape(left);
    QPainterPath right;
    right.moveTo(P(0.65, 0.41));
    right.cubicTo(P(0.85, 0.34), P(0.9, 0.47), P(0.84, 0.64));
    right.cubicTo(P(0.8, 0.75), P(0.75, 0.76), P(0.73, 0.8));
    right.cubicTo(P(0.68, 0.7), P(0.68, 0.54), P(0.62, 0.44));
    shape(right);
    QPainterPath head;
    head.addRoundedRect(QRectF(P(0.35, 0.12), P(0.65, 0.28)), 0.1 * W, 0.1 * W);
    shape(head);
    QPainterPath cap;
    cap.moveTo(P(0.34, 0.18));
    cap.cubicTo(P(0.4, 0.13), P(0.6, 0.13), P(0.66, 0.18));
    cap.lineTo(P(0.76, 0.23));
    cap.lineTo(P(0.24, 0.23));
    cap.closeSubpath();
    shape(cap);
    // Pistol held at the chest.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(17, 17, 17));
    p.drawEllipse(P(0.44, 0.33), 0.035 * W, 0.035 * W);
    p.drawRoundedRect(QRectF(P(0.42, 0.35), QSizeF(0.05 * W, 0.12 * H)), 3, 3);
    p.drawRoundedRect(QRectF(P(0.46, 0.35), QSizeF(0.07 * W, 0.03 * H)), 3, 3);
    QPainterPath hand;
    // The hand covers the pistol's grip and the lower part of the disc painted just before it. The
    // disc is therefore painted once more after the hand, so that it shows whole.
    hand.addRoundedRect(QRectF(P(0.39, 0.34), QSizeF(0.1 * W, 0.2 * H)), 0.04 * W, 0.04 * W);
    shape(hand);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(17, 17, 17));
    p.drawEllipse(P(0.44, 0.33), 0.035 * W, 0.035 * W);
    // Printed zone lines and numbers.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(102, 102, 102), 3.2));
    p.drawRoundedRect(QRectF(P(0.42, 0.6), QSizeF(0.16 * W, 0.17 * H)), 0.02 * W, 0.02 * W);
    p.drawEllipse(P(0.5, 0.74), 0.14 * W, 0.11 * H);
    QPainterPath brow;
    brow.moveTo(P(0.34, 0.22));
    brow.cubicTo(P(0.43, 0.24), P(0.57, 0.24), P(0.66, 0.22));
    p.drawPath(brow);
    QFont font("Liberation Sans");
    font.setPixelSize(int(0.05 * H));
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen(QColor(42, 42, 42));
    const struct {
        const char *text;
        double x, y;
    } numbers[] = {{"5", 0.5, 0.18}, {"5", 0.5, 0.79}, {"4", 0.22, 0.47}, {"4", 0.7, 0.47}, {"4", 0.26, 0.92},
                   {"4", 0.7, 0.92}, {"3", 0.74, 0.58}, {"2", 0.84, 0.47}, {"0", 0.86, 0.7}};
    for (const auto &n : numbers) {
        // The labels at 0.92 stand below the torso, which ends at 0.88, on the dark sheet, so they
        // are printed in the light colour.
        const QColor ink = (n.y > 0.9) ? light : QColor(42, 42, 42);
        p.setPen(ink);
        // The box is 0.12 wide and centred on n.x, with the text aligned to its top. In the table
        // x is therefore the middle of the figure and y its upper limit.
        p.drawText(QRectF(P(n.x - 0.06, n.y), P(n.x + 0.06, n.y + 0.06)), Qt::AlignHCenter | Qt::AlignTop, n.text);
    }
    p.setPen(QPen(QColor(232, 232, 232), 4));
    p.setBrush(Qt::NoBrush);
    // A pen 4 px wide reaches 2 px to either side of its line. The inset of 2 px keeps the full
    // border within the picture.
    p.drawRect(QRectF(2, 2, W - 4, H - 4));
}

// ---- clay launcher --------------------------------------------------------------------------------------

// A trap machine seen from the side: clays leave the arm's tip, 22 % across and 22 % down the picture.
void drawClayLauncher(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    const QColor green(52, 84, 60);
    const QColor steel(120, 128, 132);
    QPainterPath ground;
    ground.addEllipse(QRectF(P(0.08, 0.86), P(0.92, 0.98)));
    p.fillPath(ground, withAlpha(Qt::black, 80));
    // Legs and base frame.
    p.setPen(QPen(shade(steel, -0.3), 0.03 * s.height(), Qt::SolidLine, Qt::RoundCap));
    // The legs start at about 0.7, inside the base that spans 0.62 to 0.74 and is painted over
    // them, so their upper ends do not show.
    p.drawLine(P(0.2, 0.7), P(0.12, 0.92));
    p.drawLine(P(0.75, 0.7), P(0.86, 0.92));
    p.drawLine(P(0.45, 0.72), P(0.47, 0.93));
    QPainterPath base;
    base.addRoundedRect(QRectF(P(0.12, 0.62), P(0.88, 0.74)), 8, 8);
    fillLit(p, base, shade(steel, -0.2));
    // Magazine of clays on the right.
    QPainterPath magazine;
    magazine.addRoundedRect(QRectF(P(0.58, 0.18), P(0.86, 0.63)), 10, 10);
    fillLit(p, magazine, green);
    for (int i = 0; i < 7; ++i) {
        // A step of 0.055 with clays 0.04 high leaves a gap of 0.015 between them. The seventh
        // ends at 0.23 + 6 * 0.055 + 0.04 = 0.60, above the magazine's bottom at 0.63.
        const double y = 0.23 + i * 0.055;
        QPainterPath clay;
        clay.addEllipse(QRectF(P(0.6, y), P(0.84, y + 0.04)));
        fillLit(p, clay, QColor(238, 112, 36), 0.25);
    }
    p.setPen(QPen(shade(green, -0.4), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(P(0.58, 0.18), P(0.86, 0.63)));
    // Motor housing and spring.
    QPainterPath housing;
    housing.addRoundedRect(QRectF(P(0.22, 0.4), P(0.58, 0.63)), 12, 12);
    fillLit(p, housing, green);
    p.setPen(QPen(QColor(210, 180, 60), 3));
    for (int i = 0; i < 9; ++i)
        p.drawLine(P(0.28 + i * 0.028, 0.47), P(0.3 + i * 0.028, 0.56));
    // Throwing plate and arm, angled up towards the launch point.
    QPainterPath plate = polygon({P(0.16, 0.27), P(0.56, 0.36), P(0.56, 0.4), P(0.16, 0.31)});
    fillLit(p, plate, steel, 0.3);
    strokeLimb(p, {P(0.45, 0.35), P(0.22, 0.25)}, 0.045 * s.height(), QColor(190, 60, 40));
    QPainterPath clay;
    // Its centre is the launch point named above the function, 22 % across and 22 % down, resting
    // over the arm's tip at 0.22, 0.25. If the arm is moved, the clay, the tip and that statement
    // have to stay in step.
    clay.addEllipse(P(0.22, 0.22), 0.07 * s.width(), 0.035 * s.height());
    fillLit(p, clay, QColor(240, 116, 38), 0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // The pivot goes last so that it covers the lower end of the arm. Its radii, 0.02 of 560 and
    // 0.028 of 400, both come to 11.2 px, which makes it round.
    p.drawEllipse(P(0.45, 0.37), 0.02 * s.width(), 0.028 * s.height());
}

} // namespace

// Lists path, pixel size and drawing function for each picture; a cutout also gets a body test and
// an outline. The plain rectangles are written out again here and must match silhouetteBody and
// noShootBody. The sizes matter as well: drawBoarWalkSheet's 420 to 238 ratio is that of the 840
// by 476 stills, and its sheet of 3360 by 420 is four frames of 840 by 420.
std::vector<AssetRecipe> targetPictures()
{
    return {
        cutout("assets/images/targets/human-threat.png", {376, 692}, silhouetteBody, rectOutline(0.18, 0.03, 0.64, 0.80),
               drawThreat),
        cutout("assets/images/targets/no-shoot-civilian.png", {376, 752}, noShootBody,
               rectOutline(0.12, 0.02, 0.76, 0.94), drawCivilianWithChild),
        cutout("assets/images/targets/no-shoot-senior.png", {376, 692}, noShootBody, rectOutline(0.12, 0.02, 0.76, 0.94),
               drawSenior),
        cutout("assets/images/targets/human-knife-kneeling.png", {660, 528}, kneelingBody, kneelingOutline(),
               drawKneelingKnife),
        picture("assets/images/targets/car-side.png", {1040, 570}, drawCarSide),
        picture("assets/images/targets/car-front.png", {680, 520}, drawCarFront),
        picture("assets/images/targets/ts9-francuz.png", {510, 600}, drawTs9, true),
        cutout("assets/images/animals/boar-cutout.png", {840, 476}, boarBody, boarOutline(), drawBoarCutout),
        cutout("assets/images/animals/boar-pseudo3d.png", {840, 476}, boarBody, boarOutline(), drawBoarPseudo3d),
        picture("assets/images/animals/boar-walk-spritesheet.png", {3360, 420}, drawBoarWalkSheet),
        picture("assets/images/clay-launcher-v2.png", {560, 400}, drawClayLauncher),
    };
}

} // namespace velkor::forge
