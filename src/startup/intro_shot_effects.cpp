/*
 * Draws gunshot effects on a plate from fixed lists of shots. paint() turns the film time into
 * each shot's age and passes those between 0 and effectSeconds to paintShot(), which lays down
 * flash, sparks and smoke in that order. Age and seed decide the whole picture, so frames can be
 * drawn in any order; only the blurred streaks are kept between them. Shot points are fractions of
 * the frame, while radii and distances are in the painter's units and do not grow with it.
 */
#include "startup/intro_shot_effects.h"

#include "platform/image_blur.h"
#include "startup/intro_random.h"

#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace velkor {

namespace {

// On a 1000 × 600 frame the point (0.46, 0.395) falls at (460, 237).
constexpr std::array shooterShots{IntroShotEffects::Shot{1.65, {0.46, 0.395}, 19}};
constexpr std::array steelShots{IntroShotEffects::Shot{3.05, {0.616, 0.432}, 41},
                                IntroShotEffects::Shot{3.65, {0.654, 0.49}, 86}};

const QColor warmWhite(255, 244, 212);
const QColor amber(255, 180, 69);
const QColor sparkGold(228, 184, 103);
const QColor blueGrey(96, 125, 139);

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

constexpr double streakHeight = 12;
constexpr double streakSigma = 8;

// The flash's streak: a white oval blurred with sigma 8, drawn later at the flash's opacity. Blurring is the slow
// part and the oval only depends on the flash radius, so each radius is blurred once.
const QImage &streakImage(double flashRadius, QPointF &origin)
{
    struct Entry {
        QImage image;
        QPointF origin;
    };
    // paintShot() asks for radius 110 or 160 only, so a thread keeps at most two entries. A
    // std::map does not move its entries when it grows, so the returned reference stays valid.
    thread_local std::map<double, Entry> cache;
    auto found = cache.find(flashRadius);
    if (found == cache.end()) {
        // Three sigmas, 24 pixels, leave room for the blur to fade out before the image's edge.
        // Radius 160 gives an oval of 288 × 12 in an image of 336 × 60, with its centre at (168,
        // 30).
        const double margin = std::ceil(3 * streakSigma);
        const QSizeF oval(1.8 * flashRadius, streakHeight);
        QImage image(QSize(int(std::ceil(oval.width() + 2 * margin)), int(std::ceil(oval.height() + 2 * margin))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(QPointF(margin, margin), oval));
        painter.end();
        found = cache.emplace(flashRadius, Entry{gaussianBlur(image, streakSigma),
                                                 QPointF(margin + oval.width() / 2, margin + oval.height() / 2)})
                    .first;
    }
    origin = found->second.origin;
    return found->second.image;
}

void paintShot(QPainter &painter, QSizeF size, const IntroShotEffects::Shot &shot, double a, bool steel)
{
    const QPointF point(shot.point.x() * size.width(), shot.point.y() * size.height());

    // Flash: a hot disc added onto the picture, and a blurred horizontal streak through it.
    const double k = std::exp(-a * (steel ? 27 : 38));
    if (k > 0.01) {
        const double radius = steel ? 110 : 160;
        QRadialGradient glow(point, radius);
        glow.setColorAt(0, withOpacity(warmWhite, k));
        glow.setColorAt(0.4, withOpacity(amber, k / 2));
        glow.setColorAt(1, withOpacity(amber, 0));
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(point, radius, radius);
        painter.restore();

        QPointF origin;
        const QImage &streak = streakImage(radius, origin);
        const double opacity = painter.opacity();
        // Multiplied into the painter's present opacity, so the streak fades along with the whole
        // layer; it is put back afterwards for the sparks and smoke.
        painter.setOpacity(opacity * 0.75 * k);
        painter.drawImage(point - origin, streak);
        painter.setOpacity(opacity);
    }

    // Sparks: each keeps its direction, reach and life from the shot's seed.
    IntroRandom random(shot.seed);
    const int count = steel ? 45 : 14;
    const double span = steel ? 330 : 130;
    QPen pen;
    pen.setWidthF(steel ? 1.6 : 1);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * random.next();
        const double reach = 60 + span * random.next();
        const double life = 0.2 + 0.8 * random.next();
        // This test must stay after the three draws: a burnt-out spark still uses up its numbers,
        // or the later sparks would change their paths when it dies.
        if (a > life) {
            continue;
        }
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Straight flight plus a fall that grows with the square of the age. With reach 200, angle
        // 0 and age 0.5 the head is 100 to the right and 37.5 down, and the tail 5.2 behind it.
        const QPointF head = point + direction * reach * a + QPointF(0, 150 * a * a);
        const QPointF tail = head - direction * reach * 0.026;
        // Fades in a straight line from 0.9 to 0 at the end of the spark's life: age 0.4 of a life
        // of 0.8 gives 0.45.
        pen.setColor(withOpacity(i % 3 == 0 ? QColor(Qt::white) : sparkGold, 0.9 * (1 - a / life)));
        painter.setPen(pen);
        painter.drawLine(tail, head);
    }

    // Smoke drifting up and to the right as it spreads.
    const QPointF centre = point + QPointF(30 * a, -55 * a);
    const double radius = 22 + 95 * a;
    QRadialGradient smoke(centre, radius);
    // Reaches 0 exactly at effectSeconds, so the smoke does not vanish with a jump when paint()
    // drops the shot. At age 0.5 the cloud is 15 right, 27.5 up and 69.5 in radius.
    smoke.setColorAt(0, withOpacity(blueGrey, 0.095 * (1 - a / IntroShotEffects::effectSeconds)));
    smoke.setColorAt(1, withOpacity(blueGrey, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(smoke);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

// The span points into constant arrays that live as long as the program, so callers may keep it.
std::span<const IntroShotEffects::Shot> IntroShotEffects::shots(bool steelPlate)
{
    if (steelPlate) {
        return steelShots;
    }
    return shooterShots;
}

void IntroShotEffects::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shot &shot : shots(steelPlate)) {
        const double a = time - shot.time;
        // Both ends count as inside, and shots are tested one by one, so two whose effects overlap
        // in time are both drawn.
        if (a < 0 || a > effectSeconds) {
            continue;
        }
        paintShot(painter, size, shot, a, steelPlate);
    }
    painter.restore();
}

} // namespace velkor
