/*
 * Paints a hole as layers around the centre of the box, from back to front: glow, ring, scorch,
 * cracks, then the black hole with its highlight. The order matters, because each layer partly
 * covers the ones before it. The painter's state is saved first and restored last, so the caller's
 * pen and brush survive.
 */
#include "targets/bullet_hole_painter.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace velkor {

void BulletHolePainter::paint(QPainter &painter, QSizeF size) const
{
    // The radii come from the width alone; the height only places the centre, so the hole stays
    // round in a box that is not square.
    const double w = size.width();
    const QPointF c(0.5 * w, 0.5 * size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QRadialGradient glow(c, 0.5 * w);
    glow.setColorAt(0, QColor::fromRgba(0x99F7D36A));
    glow.setColorAt(0.45, QColor::fromRgba(0x44F7D36A));
    glow.setColorAt(1, QColor::fromRgba(0x00F7D36A));
    painter.setBrush(glow);
    painter.drawEllipse(c, 0.5 * w, 0.5 * w);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0xCCF7D36A), 1.4));
    painter.drawEllipse(c, 0.34 * w, 0.34 * w);

    QRadialGradient scorch(c, 0.48 * w);
    scorch.setColorAt(0, QColor::fromRgba(0xDD101010));
    scorch.setColorAt(0.38, QColor::fromRgba(0x8823211E));
    scorch.setColorAt(1, QColor::fromRgba(0x00FFFFFF));
    painter.setPen(Qt::NoPen);
    painter.setBrush(scorch);
    painter.drawEllipse(c, 0.48 * w, 0.48 * w);

    QPen crack(QColor::fromRgba(0xAA4E463B), 1.3);
    crack.setCapStyle(Qt::RoundCap);
    painter.setPen(crack);
    for (int i = 0; i < 8; ++i) {
        // Eight cracks 45 degrees apart, turned by 0.15 rad so that none lies exactly on an axis.
        const double angle = i * std::numbers::pi / 4 + 0.15;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Even cracks end 11 units from the centre and odd ones 8. At a width of 30 the black hole
        // drawn next has radius 4.8 and hides their inner ends at 4.
        painter.drawLine(c + direction * 4, c + direction * (i % 2 == 0 ? 11 : 8));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(c, 0.16 * w, 0.16 * w);
    painter.setBrush(QColor::fromRgba(0x66FFFFFF));
    painter.drawEllipse(c + QPointF(-2, -2), 0.06 * w, 0.06 * w);
    painter.restore();
}

} // namespace velkor
