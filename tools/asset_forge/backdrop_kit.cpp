/*
 * Paints the scenery and props of backdrops straight onto a caller's painter, back to front within
 * each prop, so later shapes hide the joints of earlier ones. Trees, paper targets and cars stand
 * on a base point at ground level and are built upwards with negative y offsets, while a steel
 * plate hangs on its centre. Nearly all proportions are fractions of one given size, so a prop
 * scales as a whole. No function here saves or restores the painter, so a caller must set its own
 * pen and brush afterwards.
 */
#include "backdrop_kit.h"

#include <QRadialGradient>
#include <QVector3D>

#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {
using std::numbers::pi;
}

// Projects each corner with at() and joins the points in the order given, so corners must run
// around the shape; a crossed order gives a bow tie. An empty list gives an empty path.
QPainterPath Perspective::quad(std::initializer_list<QVector3D> corners) const
{
    QPainterPath path;
    bool first = true;
    for (const QVector3D &c : corners) {
        const QPointF p = at(c.x(), c.y(), c.z());
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// The dice belongs to the caller and each kind of tree takes a different number of throws, so
// changing a kind or adding a throw also alters what is later drawn with the same dice.
void drawTree(QPainter &p, QPointF base, double height, TreeKind kind, const QColor &foliageIn, Dice &dice,
              double haze, const QColor &hazeColour)
{
    const QColor foliage = mix(foliageIn, hazeColour, haze);
    const QColor bark = mix(kind == TreeKind::birch ? QColor(226, 224, 214) : QColor(74, 56, 42), hazeColour, haze);
    // This is half the width at the ground: a broadleaf tree 100 high has a trunk 14 wide at the
    // base, narrowing to 6.3 at 85 up.
    const double trunkWidth = height * (kind == TreeKind::broadleaf ? 0.07 : 0.045);
    QPainterPath trunk = polygon({base + QPointF(-trunkWidth, 0), base + QPointF(trunkWidth, 0),
                                  base + QPointF(trunkWidth * 0.45, -height * 0.85),
                                  base + QPointF(-trunkWidth * 0.45, -height * 0.85)});
    fillLit(p, trunk, bark, 0.2);
    if (kind == TreeKind::birch) {
        p.setPen(QPen(mix(QColor(40, 40, 40), hazeColour, haze), std::max(1.0, trunkWidth * 0.25)));
        for (int i = 0; i < 7; ++i) {
            const double y = -height * dice.uniform(0.05, 0.8);
            p.drawLine(base + QPointF(-trunkWidth * 0.6, y), base + QPointF(trunkWidth * dice.uniform(-0.2, 0.4), y));
        }
    }
    p.setPen(Qt::NoPen);
    if (kind == TreeKind::pine || kind == TreeKind::spruce) {
        const int tiers = kind == TreeKind::spruce ? 7 : 5;
        const double top = kind == TreeKind::spruce ? 0.12 : 0.02;
        // Tiers run from the top down, so each lower one overlaps the one above it.
        for (int i = 0; i < tiers; ++i) {
            const double t = double(i) / (tiers - 1);
            // y is the level of the tier, with t going from 0 at the top to 1 at the bottom. For a
            // spruce 100 high the tiers go from 88 down to 10 above the ground; for a pine from 98
            // to 53, which leaves the lower trunk bare. The first spruce tip rises another 22 to
            // 110, so the tree stands a little taller than height.
            const double y = -height * (1.0 - top - t * (kind == TreeKind::spruce ? 0.78 : 0.45));
            const double w = height * (kind == TreeKind::spruce ? 0.08 + 0.22 * t : 0.12 + 0.14 * t);
            const double h = height * (kind == TreeKind::spruce ? 0.22 : 0.16);
            QPainterPath tier = polygon({base + QPointF(0, y - h), base + QPointF(w, y + h * 0.35),
                                         base + QPointF(-w, y + h * 0.35)});
            if (kind == TreeKind::pine) {
                tier = QPainterPath();
                tier.addEllipse(base + QPointF(dice.uniform(-0.05, 0.05) * height, y), w, h * 0.55);
            }
            fillLit(p, tier, shade(foliage, -0.08 * (1 - t) + dice.uniform(-0.05, 0.05)), 0.22);
        }
    } else {
        // Birch and broadleaf share this crown: nine blobs centred on a flat ring around 70% of
        // the height. At height 100 a blob can reach 107 up and about 42 to either side.
        for (int i = 0; i < 9; ++i) {
            const double a = dice.uniform(0, 2 * pi);
            const double r = height * dice.uniform(0.05, 0.22);
            const QPointF c = base + QPointF(std::cos(a) * height * 0.18, -height * 0.7 + std::sin(a) * height * 0.15);
            QPainterPath blob;
            blob.addEllipse(c, r * 1.1, r);
            fillLit(p, blob, shade(foliage, dice.uniform(-0.1, 0.08)), 0.25);
        }
    }
}

void drawSkyline(QPainter &p, QSizeF size, double y, double bottom, double roughness, const QColor &colour, uint32_t seed,
                 bool treeTops)
{
    QPainterPath path;
    path.moveTo(0, bottom);
    // The humps of the tree tops below are about 35 pixels wide, so they need the fine step; at 24
    // pixels they would turn into jagged spikes.
    const double step = treeTops ? 6.0 : 24.0;
    // Runs one step past the width so that the ridge still covers the right edge when the width is
    // not a multiple of the step.
    for (double x = 0; x <= size.width() + step; x += step) {
        double h = valueNoise(x / 260.0, 0.5, seed) * roughness + valueNoise(x / 70.0, 1.5, seed + 3) * roughness * 0.35;
        // The absolute value turns the wave into round crowns with sharp gaps between them, and
        // the noise inside the sine shifts them so they are not evenly spaced.
        if (treeTops)
            h += std::abs(std::sin(x * 0.09 + valueNoise(x / 40.0, 3.0, seed) * 6)) * roughness * 0.45;
        path.lineTo(x, y - h);
    }
    path.lineTo(size.width(), bottom);
    path.closeSubpath();
    p.fillPath(path, verticalGradient(QRectF(0, y - roughness * 1.6, size.width(), bottom - y + roughness * 1.6),
                                      {shade(colour, 0.06), colour, shade(colour, -0.08)}));
}

void drawSky(QPainter &p, QSizeF size, double horizon, const QColor &top, const QColor &bottom, int clouds,
             uint32_t seed, const QColor &cloud)
{
    p.fillRect(QRectF(0, 0, size.width(), horizon), verticalGradient(QRectF(0, 0, size.width(), horizon), {top, bottom}));
    Dice dice(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < clouds; ++i) {
        const QPointF c(dice.uniform(-0.1, 1.1) * size.width(), dice.uniform(0.05, 0.75) * horizon);
        // Clouds shrink towards the horizon, as if farther away: the factor falls from 1.15 near
        // the top to 0.45 at the lowest place. The division means that horizon must not be zero
        // when clouds are drawn.
        const double w = dice.uniform(0.08, 0.2) * size.width() * (1.2 - c.y() / horizon);
        for (int k = 0; k < 6; ++k) {
            const QPointF o(dice.uniform(-0.5, 0.5) * w, dice.uniform(-0.12, 0.08) * w);
            QRadialGradient puff(c + o, w * 0.35);
            puff.setColorAt(0, cloud);
            // Fades to the same colour with no alpha, so the rim does not drift towards another
            // tint.
            puff.setColorAt(1, withAlpha(cloud, 0));
            p.setBrush(puff);
            p.drawEllipse(c + o, w * 0.35, w * 0.18);
        }
    }
}

void vignette(QPainter &p, QSizeF size, int strength)
{
    // The radius follows the width alone. In a 1920x1080 frame it is about 1190, and the shade
    // starts at 60% of that, 714 from the centre: the middle of the top and bottom edges stays
    // clear, while the corners, 1101 away, get about 81% of strength.
    QRadialGradient shadeGradient(QPointF(size.width() / 2, size.height() / 2), size.width() * 0.62);
    shadeGradient.setColorAt(0, QColor(0, 0, 0, 0));
    shadeGradient.setColorAt(0.6, QColor(0, 0, 0, 0));
    shadeGradient.setColorAt(1, QColor(0, 0, 0, strength));
    p.fillRect(QRectF(QPointF(0, 0), size), shadeGradient);
}

void drawPaperTarget(QPainter &p, QPointF base, double height, bool onStand)
{
    const double w = height * 0.62;
    // height covers the stand too: at 100 the board takes the upper 78 and the legs the remaining
    // 22.
    const QRectF board(base.x() - w / 2, base.y() - height, w, height * (onStand ? 0.78 : 1.0));
    if (onStand) {
        p.setPen(QPen(QColor(110, 84, 56), std::max(1.5, w * 0.06)));
        p.drawLine(QPointF(board.left() + w * 0.15, board.bottom()), QPointF(board.left() + w * 0.12, base.y()));
        p.drawLine(QPointF(board.right() - w * 0.15, board.bottom()), QPointF(board.right() - w * 0.12, base.y()));
    }
    QPainterPath outline;
    // An IPSC-like cardboard outline: head, shoulders, body.
    outline.moveTo(board.left() + w * 0.36, board.top());
    // Goes clockwise from the top left of the head, with left and right mirrored; a change to one
    // side needs the same change on the other.
    outline.lineTo(board.right() - w * 0.36, board.top());
    outline.lineTo(board.right() - w * 0.36, board.top() + board.height() * 0.16);
    outline.lineTo(board.right(), board.top() + board.height() * 0.24);
    outline.lineTo(board.right(), board.bottom() - board.height() * 0.12);
    outline.lineTo(board.right() - w * 0.14, board.bottom());
    outline.lineTo(board.left() + w * 0.14, board.bottom());
    outline.lineTo(board.left(), board.bottom() - board.height() * 0.12);
    outline.lineTo(board.left(), board.top() + board.height() * 0.24);
    outline.lineTo(board.left() + w * 0.36, board.top() + board.height() * 0.16);
    outline.closeSubpath();
    fillLit(p, outline, QColor(204, 178, 136), 0.12);
    p.setPen(QPen(QColor(130, 104, 74), std::max(0.8, w * 0.02)));
    // drawPath and drawRect also fill with the current brush, so one left from earlier drawing
    // would cover the board.
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.drawRect(QRectF(board.center().x() - w * 0.16, board.top() + board.height() * 0.34, w * 0.32, board.height() * 0.34));
}

void drawSteelPlate(QPainter &p, QPointF centre, double radius, double postLength, bool round)
{
    p.setPen(QPen(QColor(60, 64, 62), std::max(1.5, radius * 0.16)));
    // The post starts at the centre and the face then hides its upper part, so with radius 20 and
    // postLength 60 only 40 shows.
    p.drawLine(centre, centre + QPointF(0, postLength));
    QPainterPath face;
    if (round)
        face.addEllipse(centre, radius, radius);
    else
        face.addRoundedRect(QRectF(centre.x() - radius * 0.7, centre.y() - radius, radius * 1.4, radius * 2), 3, 3);
    QLinearGradient g(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    g.setColorAt(0, QColor(236, 238, 230));
    g.setColorAt(0.5, QColor(190, 196, 188));
    g.setColorAt(1, QColor(120, 128, 122));
    p.fillPath(face, g);
    p.setPen(QPen(QColor(70, 76, 72), std::max(1.0, radius * 0.06)));
    p.drawPath(face);
}

void drawParkedCar(QPainter &p, QPointF base, double width, const QColor &paint, bool fromFront)
{
    const double h = width * 0.62;
    QPainterPath shadowPath;
    shadowPath.addEllipse(QRectF(base.x() - width * 0.56, base.y() - h * 0.08, width * 1.12, h * 0.16));
    p.fillPath(shadowPath, QColor(0, 0, 0, 110));
    // Tyres.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 18, 20));
    p.drawRoundedRect(QRectF(base.x() - width * 0.46, base.y() - h * 0.2, width * 0.16, h * 0.2), 4, 4);
    p.drawRoundedRect(QRectF(base.x() + width * 0.3, base.y() - h * 0.2, width * 0.16, h * 0.2), 4, 4);
    QPainterPath body;
    // The body ends at 12% of h above the ground and covers the tops of the tyres, which reach
    // 20%. The cabin starts at 60%, just under the body's top edge at 62%, so no gap opens between
    // them.
    body.addRoundedRect(QRectF(base.x() - width / 2, base.y() - h * 0.62, width, h * 0.5), width * 0.06, width * 0.06);
    QLinearGradient g(0, base.y() - h * 0.62, 0, base.y() - h * 0.12);
    g.setColorAt(0, shade(paint, 0.25));
    g.setColorAt(1, shade(paint, -0.45));
    p.fillPath(body, g);
    QPainterPath cabin = polygon({QPointF(base.x() - width * 0.4, base.y() - h * 0.6),
                                  QPointF(base.x() - width * 0.3, base.y() - h * 0.98),
                                  QPointF(base.x() + width * 0.3, base.y() - h * 0.98),
                                  QPointF(base.x() + width * 0.4, base.y() - h * 0.6)});
    p.fillPath(cabin, shade(paint, -0.1));
    QPainterPath glass = polygon({QPointF(base.x() - width * 0.35, base.y() - h * 0.63),
                                  QPointF(base.x() - width * 0.27, base.y() - h * 0.93),
                                  QPointF(base.x() + width * 0.27, base.y() - h * 0.93),
                                  QPointF(base.x() + width * 0.35, base.y() - h * 0.63)});
    p.fillPath(glass, verticalGradient(glass.boundingRect(), {QColor(120, 150, 170), QColor(30, 40, 50)}));
    // The lamp colour is all that tells front from rear; the shape is the same both ways.
    const QColor lamp = fromFront ? QColor(250, 246, 220) : QColor(200, 30, 30);
    p.setBrush(lamp);
    p.drawRoundedRect(QRectF(base.x() - width * 0.46, base.y() - h * 0.5, width * 0.16, h * 0.08), 3, 3);
    p.drawRoundedRect(QRectF(base.x() + width * 0.3, base.y() - h * 0.5, width * 0.16, h * 0.08), 3, 3);
    p.setBrush(QColor(236, 236, 232));
    p.drawRect(QRectF(base.x() - width * 0.12, base.y() - h * 0.32, width * 0.24, h * 0.08));
}

} // namespace velkor::forge
