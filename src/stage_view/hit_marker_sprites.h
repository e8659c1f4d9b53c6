#pragma once

// The stage's hit marker (a bullet hole) drawn once per diameter and quarter-pixel offset and kept: a stage with many
// shots copies its markers instead of drawing their gradients and strokes again each time it composes them.

#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

namespace velkor {

class HitMarkerSprites {
public:
    // Paints the marker of `diameter` centred on `centre`, as BulletHolePainter draws it there (its place rounded to
    // a quarter pixel). A painter that is not merely moved by whole pixels gets the marker drawn directly.
    void paint(QPainter &painter, QPointF centre, double diameter);

private:
    const QImage &sprite(double diameter, int quarterX, int quarterY);

    QHash<quint64, QImage> m_sprites;
};

} // namespace velkor
