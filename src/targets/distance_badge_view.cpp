/*
 * Wraps the badge painting in a widget of fixed layout size that shows the text given at
 * construction.
 */
#include "targets/distance_badge_view.h"

#include "targets/distance_badge_painter.h"

namespace velkor {

DistanceBadge::DistanceBadge(QString text, QWidget *parent)
    : TargetBoxView(distanceBadgeSize, parent), m_text(std::move(text))
{
    // Mouse events go to whatever lies beneath, so the badge does not block the target it labels.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString DistanceBadge::distanceText(double metres)
{
    return distanceBadgeText(metres);
}

void DistanceBadge::paintBox(QPainter &painter, QSizeF box)
{
    paintDistanceBadge(painter, QRectF(QPointF(0, 0), box), m_text);
}

} // namespace velkor
