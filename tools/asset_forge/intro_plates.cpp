// The two plates of the start-up film, drawn on its 1672 x 941 canvas. The film adds the muzzle flash at
// (0.46, 0.395) of the shooter plate and the hits at (0.616, 0.432) and (0.654, 0.49) of the steel plate, so
// the muzzle and the lit steel face sit exactly there.
#include "asset_recipe.h"
#include "backdrop_kit.h"

#include <QRadialGradient>

namespace velkor::forge {

namespace {

constexpr QSize plate(1672, 941);

// A dark range seen down its lanes, warm lamps blurred in the distance.
void darkRange(QPainter &p, QSizeF s, QPointF vanishing, uint32_t seed)
{
    p.fillRect(QRectF(QPointF(0, 0), s), verticalGradient(QRectF(QPointF(0, 0), s), {QColor(10, 14, 16), QColor(22, 26, 28), QColor(8, 10, 12)}));
    Dice dice(seed);
    // Floor and lane lines converging on the vanishing point.
    const QPainterPath floor = polygon({QPointF(0, s.height()), QPointF(s.width(), s.height()), vanishing + QPointF(120, 40),
                                        vanishing + QPointF(-120, 40)});
    p.fillPath(floor, verticalGradient(floor.boundingRect(), {QColor(30, 30, 30), QColor(14, 14, 14)}));
    p.setPen(QPen(QColor(120, 100, 60, 70), 3));
    for (int i = -6; i <= 6; ++i)
        p.drawLine(vanishing + QPointF(i * 20, 40), QPointF(s.width() / 2 + i * 300, s.height()));
    // Distant lamps as soft bokeh.
    for (int i = 0; i < 16; ++i) {
        const QPointF c = vanishing + QPointF(dice.uniform(-600, 700), dice.uniform(-260, 10));
        glow(p, c, dice.uniform(18, 60), QColor(255, 190, 110, int(dice.uniform(40, 110))));
    }
}

void drawShooterPlate(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    darkRange(p, s, P(0.7, 0.42), 41);
    // Key light from the right, behind the shooter: a rim on the profile.
    glow(p, P(0.6, 0.35), 0.45 * s.width(), QColor(255, 170, 80, 50));
    const QColor cloth(26, 30, 34);
    const QColor rim(255, 196, 120);

    // Torso and shoulders, cut by the frame's bottom edge.
    QPainterPath torso;
    torso.moveTo(P(0.2, 1.02));
    torso.cubicTo(P(0.19, 0.7), P(0.2, 0.45), P(0.26, 0.38));
    torso.cubicTo(P(0.3, 0.35), P(0.34, 0.37), P(0.35, 0.42));
    torso.cubicTo(P(0.36, 0.55), P(0.35, 0.8), P(0.37, 1.02));
    torso.closeSubpath();
    fillLit(p, torso, cloth, 0.1);
    p.strokePath(torso.translated(3, 0), QPen(withAlpha(rim, 90), 4));
    // Arms reaching out to the pistol.
    strokeLimb(p, {P(0.31, 0.4), P(0.37, 0.43), P(0.415, 0.405)}, 0.05 * s.height(), shade(cloth, 0.05));
    strokeLimb(p, {P(0.28, 0.41), P(0.35, 0.45), P(0.41, 0.41)}, 0.05 * s.height(), cloth);
    QPainterPath hands;
    hands.addEllipse(P(0.418, 0.405), 0.017 * s.width(), 0.028 * s.height());
    fillLit(p, hands, QColor(150, 112, 86), 0.2);
    // Pistol: slide ending at the muzzle point.
    QPainterPath slide = polygon({P(0.405, 0.382), P(0.46, 0.385), P(0.46, 0.405), P(0.405, 0.404)});
    fillLit(p, slide, QColor(48, 50, 54), 0.35);
    p.fillRect(QRectF(P(0.405, 0.382), P(0.46, 0.386)), withAlpha(rim, 140));
    QPainterPath grip = polygon({P(0.41, 0.4), P(0.428, 0.4), P(0.424, 0.45), P(0.406, 0.448)});
    p.fillPath(grip, QColor(30, 30, 32));
    // Head in profile: ear defenders, cap and shooting glasses.
    QPainterPath head;
    head.addEllipse(P(0.29, 0.3), 0.032 * s.width(), 0.065 * s.height());
    fillLit(p, head, QColor(140, 104, 80), 0.2);
    QPainterPath nose = polygon({P(0.318, 0.29), P(0.327, 0.315), P(0.316, 0.318)});
    p.fillPath(nose, QColor(140, 104, 80));
    p.strokePath(head.translated(2, 0), QPen(withAlpha(rim, 120), 3));
    QPainterPath cap;
    cap.moveTo(P(0.26, 0.29));
    cap.cubicTo(P(0.26, 0.23), P(0.31, 0.22), P(0.32, 0.26));
    cap.lineTo(P(0.35, 0.27));
    cap.lineTo(P(0.26, 0.29));
    fillLit(p, cap, QColor(20, 22, 24), 0.2);
    QPainterPath muff;
    muff.addRoundedRect(QRectF(P(0.272, 0.28), P(0.294, 0.33)), 10, 10);
    fillLit(p, muff, QColor(60, 90, 50), 0.2);
    p.setPen(QPen(QColor(20, 20, 20), 6));
    p.drawLine(P(0.283, 0.28), P(0.29, 0.24));
    p.fillRect(QRectF(P(0.305, 0.285), P(0.325, 0.3)), QColor(230, 170, 60, 170));
    vignette(p, s, 170);
}

void drawSteelPlatePlate(QPainter &p, QSizeF s)
{
    auto P = [&](double x, double y) { return frac(s, x, y); };
    darkRange(p, s, P(0.5, 0.5), 42);
    // A dirt berm behind the plate.
    QPainterPath berm = polygon({P(0, 0.62), P(0.3, 0.5), P(0.7, 0.48), P(1, 0.58), P(1, 1), P(0, 1)});
    p.fillPath(berm, verticalGradient(berm.boundingRect(), {QColor(56, 46, 36), QColor(24, 20, 16)}));
    // Spotlight on the plate.
    glow(p, P(0.635, 0.46), 0.3 * s.width(), QColor(255, 220, 170, 70));
    const QPointF centre = P(0.635, 0.46);
    const double radius = 0.085 * s.width();
    // Post and stand.
    p.setPen(QPen(QColor(40, 42, 42), 22));
    p.drawLine(centre, centre + QPointF(0, 0.45 * s.height()));
    p.setPen(QPen(QColor(30, 30, 30), 16));
    p.drawLine(centre + QPointF(-120, 0.44 * s.height()), centre + QPointF(120, 0.44 * s.height()));
    // The plate: a bright, scuffed steel face with a painted rim.
    QPainterPath face;
    face.addEllipse(centre, radius, radius);
    QLinearGradient g(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    g.setColorAt(0, QColor(250, 248, 240));
    g.setColorAt(0.55, QColor(214, 212, 204));
    g.setColorAt(1, QColor(150, 150, 144));
    p.fillPath(face, g);
    p.setPen(QPen(QColor(70, 72, 70), 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    Dice dice(43);
    p.setPen(QPen(QColor(120, 120, 116, 110), 2));
    for (int i = 0; i < 24; ++i) {
        const QPointF a = centre + QPointF(dice.uniform(-0.7, 0.7) * radius, dice.uniform(-0.7, 0.7) * radius);
        p.drawLine(a, a + QPointF(dice.uniform(6, 26), dice.uniform(-8, 8)));
    }
    vignette(p, s, 170);
}

} // namespace

std::vector<AssetRecipe> introPictures()
{
    return {
        picture("assets/images/startup-shooter-v1.png", plate, drawShooterPlate, true),
        picture("assets/images/startup-steel-v1.png", plate, drawSteelPlatePlate, true),
    };
}

} // namespace velkor::forge
