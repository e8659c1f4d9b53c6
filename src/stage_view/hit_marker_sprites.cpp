/*
 * Draws bullet holes by copying small pictures kept per diameter and quarter-pixel position,
 * because the same marks are drawn again and again. Where a copy would not land on whole pixels,
 * or the size is unsuitable, paint draws the hole directly instead.
 */
#include "stage_view/hit_marker_sprites.h"

#include "targets/bullet_hole_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The cracks reach past a small disc: the sprite holds them, with room for the antialiased edge.
int spriteMargin(double diameter)
{
    // A diameter of 10 gives 12 + 2 = 14, one of 50 gives 25 + 2 = 27.
    return static_cast<int>(std::ceil(std::max(diameter / 2.0, 12.0))) + 2;
}

void paintDirectly(QPainter &painter, QPointF centre, double diameter)
{
    painter.save();
    painter.translate(centre.x() - diameter / 2.0, centre.y() - diameter / 2.0);
    BulletHolePainter().paint(painter, QSizeF(diameter, diameter));
    painter.restore();
}

} // namespace

void HitMarkerSprites::paint(QPainter &painter, QPointF centre, double diameter)
{
    const QTransform &transform = painter.transform();
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
                             transform.dy() == std::floor(transform.dy());
    // Written as !(diameter > 0) so that NaN is caught too.
    if (!wholePixels || !(diameter > 0) || diameter > 400) {
        paintDirectly(painter, centre, diameter);
        return;
    }
    // A centre at 10.3 rounds to 41 quarters: whole pixel 10, quarter 1. Floor keeps the quarter
    // within 0 to 3 for negative places too: -0.3 gives -1 quarter, so pixel -1, quarter 3.
    const double quartersX = std::round(centre.x() * 4.0);
    const double quartersY = std::round(centre.y() * 4.0);
    const double wholeX = std::floor(quartersX / 4.0);
    const double wholeY = std::floor(quartersY / 4.0);
    const int margin = spriteMargin(diameter);
    const QImage &picture =
        sprite(diameter, static_cast<int>(quartersX - wholeX * 4.0), static_cast<int>(quartersY - wholeY * 4.0));
    painter.drawImage(QPointF(wholeX - margin, wholeY - margin), picture);
}

// The returned reference holds only until the next call, which may clear or grow the hash.
const QImage &HitMarkerSprites::sprite(double diameter, int quarterX, int quarterY)
{
    // The diameter in 64ths sits above the low eight bits, which hold the two quarters. One
    // diameter has at most 16 pictures, so 128 entries hold eight full sets.
    const quint64 key = (quint64(std::llround(diameter * 64.0)) << 8) | quint64(quarterX << 4) | quint64(quarterY);
    const auto found = m_sprites.constFind(key);
    if (found != m_sprites.cend())
        return *found;
    // A user stepping through the diameters leaves a few sets behind; past that the old ones go.
    if (m_sprites.size() >= 128)
        m_sprites.clear();
    const int margin = spriteMargin(diameter);
    QImage picture(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        paintDirectly(painter, QPointF(margin + quarterX / 4.0, margin + quarterY / 4.0), diameter);
    }
    return *m_sprites.insert(key, std::move(picture));
}

} // namespace velkor
