/*
 * Shows a bullet hole as a square widget that lets mouse events through to what lies beneath it.
 */
#include "targets/hit_marker_view.h"

#include "targets/bullet_hole_painter.h"

namespace velkor {

HitMarker::HitMarker(double diameter, QWidget *parent) : TargetBoxView(QSizeF(diameter, diameter), parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HitMarker::paintBox(QPainter &painter, QSizeF box)
{
    BulletHolePainter().paint(painter, box);
}

} // namespace velkor
