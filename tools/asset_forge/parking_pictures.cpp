// The parking scene's figures: the armed opponent who pops up between the cars, and the two pedestrians who cross
// the car park, drawn from the side walking to the right (the scene mirrors the one who walks left). The sheets
// use the city walkers' 4 × 4 layout, so every cell corner stays transparent and the feet stand at the same line
// in every frame.

#include "asset_recipe.h"
#include "paint_kit.h"
#include "walker_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velkor::forge {
namespace {

constexpr QSize opponentPixels(420, 840);

struct Leg {
    QPointF hip;
    QPointF knee;
    QPointF ankle;
};

// A leg at walk phase `psi`: the thigh swings forward and back, the knee bends while the foot swings through.
Leg legAt(QPointF hip, double H, double psi)
{
    const double thigh = 0.245 * H;
    const double shin = 0.235 * H;
    const double swing = 0.42 * std::sin(psi);
    const double bend = 0.75 * std::max(0.0, std::cos(psi)) + 0.06;
    const QPointF knee = hip + QPointF(thigh * std::sin(swing), thigh * std::cos(swing));
    const QPointF ankle = knee + QPointF(shin * std::sin(swing - bend), shin * std::cos(swing - bend));
    return {hip, knee, ankle};
}

void drawShoe(QPainter &p, QPointF ankle, double H, const QColor &colour)
{
    QPainterPath shoe;
    shoe.addRoundedRect(QRectF(ankle.x() - 0.02 * H, ankle.y() - 0.012 * H, 0.07 * H, 0.026 * H), 0.012 * H, 0.012 * H);
    fillLit(p, shoe, colour, 0.3);
}

} // namespace

void drawSideWalker(QPainter &p, QPointF feet, double H, double phase, const SideLook &look)
{
    // The lower foot stands on the line: the whole figure rises and falls with the stride.
    const QPointF origin(feet.x(), 0);
    const Leg nearProbe = legAt(origin, H, phase);
    const Leg farProbe = legAt(origin, H, phase + M_PI);
    const double reach = std::max(nearProbe.ankle.y(), farProbe.ankle.y()) + 0.014 * H;
    const double hipY = feet.y() - reach;
    const QPointF hip(feet.x(), hipY);
    const double top = hipY - 0.5 * H;
    const QPointF shoulder(feet.x() + 0.012 * H, top + 0.19 * H);
    const double lean = 0.012 * H;

    const auto drawLeg = [&](double psi, bool far) {
        const Leg leg = legAt(hip, H, psi);
        const QColor colour = look.skirt ? shade(look.skin, far ? -0.25 : -0.08) : shade(look.trousers, far ? -0.22 : 0);
        strokeLimb(p, {leg.hip, leg.knee, leg.ankle}, (look.skirt ? 0.04 : 0.058) * H, colour);
        drawShoe(p, leg.ankle, H, shade(look.shoes, far ? -0.2 : 0));
    };
    const auto drawArm = [&](double psi, bool far) {
        // The arm swings against the leg of its own side.
        const double swing = -0.38 * std::sin(psi);
        const QPointF elbow = shoulder + QPointF(0.15 * H * std::sin(swing), 0.15 * H * std::cos(swing));
        const double fore = swing + 0.25 + 0.2 * std::max(0.0, -std::sin(psi));
        const QPointF hand = elbow + QPointF(0.14 * H * std::sin(fore), 0.14 * H * std::cos(fore));
        strokeLimb(p, {shoulder, elbow, hand}, 0.045 * H, shade(look.top, far ? -0.25 : 0));
        QPainterPath palm;
        palm.addEllipse(hand, 0.02 * H, 0.024 * H);
        fillLit(p, palm, shade(look.skin, far ? -0.2 : 0));
    };

    drawArm(phase + M_PI, true);
    drawLeg(phase + M_PI, true);
    if (look.longHair) {
        QPainterPath hair;
        hair.addRoundedRect(QRectF(feet.x() - 0.06 * H + lean, top + 0.02 * H, 0.07 * H, 0.16 * H), 0.03 * H, 0.03 * H);
        fillLit(p, hair, shade(look.hair, -0.1));
    }
    drawLeg(phase, false);

    // Torso: a slight forward lean, narrower from the side than from the front.
    QPainterPath torso;
    torso.moveTo(shoulder + QPointF(-0.05 * H, -0.01 * H));
    torso.quadTo(shoulder + QPointF(0.02 * H, -0.03 * H), shoulder + QPointF(0.055 * H, 0.01 * H));
    torso.quadTo(QPointF(hip.x() + 0.06 * H, (shoulder.y() + hipY) / 2), QPointF(hip.x() + 0.045 * H, hipY + 0.01 * H));
    torso.lineTo(QPointF(hip.x() - 0.05 * H, hipY + 0.01 * H));
    torso.quadTo(QPointF(hip.x() - 0.065 * H, (shoulder.y() + hipY) / 2), shoulder + QPointF(-0.05 * H, -0.01 * H));
    torso.closeSubpath();
    fillLit(p, torso, look.top, 0.16);
    if (look.vest.isValid()) {
        const QPainterPath vest = torso.intersected([&] {
            QPainterPath below;
            below.addRect(QRectF(hip.x() - 0.1 * H, shoulder.y() + 0.005 * H, 0.2 * H, hipY - shoulder.y() - 0.015 * H));
            return below;
        }());
        fillLit(p, vest, look.vest, 0.12);
        p.save();
        p.setClipPath(vest);
        for (double band : {0.42, 0.62})
            p.fillRect(QRectF(hip.x() - 0.1 * H, shoulder.y() + band * (hipY - shoulder.y()), 0.2 * H, 0.02 * H),
                       QColor(214, 218, 220));
        p.restore();
    }
    if (look.skirt) {
        fillLit(p,
                polygon({QPointF(hip.x() - 0.06 * H, hipY - 0.03 * H), QPointF(hip.x() + 0.05 * H, hipY - 0.03 * H),
                         QPointF(hip.x() + 0.085 * H, top + 0.72 * H), QPointF(hip.x() - 0.08 * H, top + 0.72 * H)}),
                look.trousers);
    } else {
        p.fillRect(QRectF(hip.x() - 0.052 * H, hipY - 0.025 * H, 0.1 * H, 0.014 * H), shade(look.trousers, -0.35));
    }
    if (look.bag) {
        QPainterPath bag;
        bag.addRoundedRect(QRectF(hip.x() - 0.085 * H, hipY - 0.06 * H, 0.06 * H, 0.08 * H), 0.01 * H, 0.01 * H);
        fillLit(p, bag, QColor(120, 60, 40));
        p.setPen(QPen(QColor(80, 40, 30), 0.008 * H));
        p.drawLine(shoulder + QPointF(-0.01 * H, 0), QPointF(hip.x() - 0.055 * H, hipY - 0.06 * H));
        p.setPen(Qt::NoPen);
    }

    // Neck and head in profile, facing right: the nose and chin lead.
    p.fillRect(QRectF(feet.x() + lean - 0.018 * H, top + 0.115 * H, 0.038 * H, 0.07 * H), shade(look.skin, -0.1));
    const QPointF face(feet.x() + lean + 0.008 * H, top + 0.075 * H);
    QPainterPath head;
    head.addEllipse(face, 0.047 * H, 0.062 * H);
    head.addEllipse(face + QPointF(0.045 * H, 0.008 * H), 0.01 * H, 0.012 * H); // nose
    fillLit(p, head.simplified(), look.skin, 0.12);
    QPainterPath hair;
    hair.moveTo(face + QPointF(0.04 * H, -0.035 * H));
    hair.cubicTo(face + QPointF(0.03 * H, -0.085 * H), face + QPointF(-0.07 * H, -0.08 * H), face + QPointF(-0.05 * H, 0.02 * H));
    hair.quadTo(face + QPointF(-0.01 * H, -0.01 * H), face + QPointF(0.04 * H, -0.035 * H));
    hair.closeSubpath();
    fillLit(p, hair, look.hair);
    if (look.helmet.isValid()) {
        QPainterPath dome;
        dome.moveTo(face + QPointF(-0.056 * H, -0.02 * H));
        dome.cubicTo(face + QPointF(-0.056 * H, -0.1 * H), face + QPointF(0.052 * H, -0.1 * H), face + QPointF(0.052 * H, -0.02 * H));
        dome.closeSubpath();
        fillLit(p, dome, look.helmet, 0.25);
        p.fillRect(QRectF(face.x() - 0.06 * H, face.y() - 0.024 * H, 0.13 * H, 0.01 * H), shade(look.helmet, -0.2));
    }
    p.setBrush(QColor(40, 32, 28));
    p.drawEllipse(face + QPointF(0.026 * H, -0.006 * H), 0.006 * H, 0.005 * H);
    p.setBrush(Qt::NoBrush);

    if (!look.armed) {
        drawArm(phase, false);
        return;
    }
    // The near arm raised forward at chest height, a pistol in the fist pointing the way the figure walks.
    const QPointF elbow = shoulder + QPointF(0.1 * H, 0.05 * H);
    const QPointF hand = shoulder + QPointF(0.19 * H, 0.035 * H);
    strokeLimb(p, {shoulder, elbow, hand}, 0.045 * H, look.top);
    QPainterPath gun;
    gun.addRoundedRect(QRectF(hand.x() - 0.012 * H, hand.y() - 0.026 * H, 0.085 * H, 0.024 * H), 0.004 * H, 0.004 * H);
    gun.addRoundedRect(QRectF(hand.x() - 0.008 * H, hand.y() - 0.01 * H, 0.026 * H, 0.05 * H), 0.005 * H, 0.005 * H);
    fillLit(p, gun.simplified(), QColor(28, 30, 34), 0.35);
    QPainterPath fist;
    fist.addEllipse(hand + QPointF(0.004 * H, 0.006 * H), 0.021 * H, 0.02 * H);
    fillLit(p, fist, look.skin);
}

namespace {

AssetRecipe sideWalker(const QString &path, const SideLook &look, double height)
{
    return picture(path, sheetPixels, walkCycle([look, height](QPainter &p, QRectF cell, double phase) {
                       drawSideWalker(p, feetAt(cell, 0.5), height * cell.height(), phase, look);
                   }));
}

} // namespace

std::vector<AssetRecipe> parkingPictures()
{
    std::vector<AssetRecipe> all;
    all.push_back(picture(QStringLiteral("assets/images/parking-opponent-v1.png"), opponentPixels,
                          [](QPainter &p, QSizeF size) {
                              // Kept clear of the edges: the scene checks the corners for transparency.
                              const QRectF inside(QPointF(), size);
                              p.setClipRect(inside.adjusted(3, 3, -3, -3));
                              drawArmedStander(p, QPointF(size.width() / 2, 0.955 * size.height()),
                                               0.9 * size.height());
                          }));

    SideLook man;
    man.top = QColor(64, 96, 128);
    man.trousers = QColor(58, 58, 66);
    man.shoes = QColor(52, 40, 34);
    man.hair = QColor(70, 52, 38);
    all.push_back(sideWalker(QStringLiteral("assets/images/parking-walk-16-v2.png"), man, 0.88));

    SideLook woman;
    woman.skirt = true;
    woman.longHair = true;
    woman.bag = true;
    woman.top = QColor(176, 84, 96);
    woman.trousers = QColor(44, 48, 70);
    woman.shoes = QColor(30, 28, 30);
    woman.hair = QColor(120, 74, 40);
    all.push_back(sideWalker(QStringLiteral("assets/images/parking-walk-woman-16-v2.png"), woman, 0.86));
    return all;
}

} // namespace velkor::forge
