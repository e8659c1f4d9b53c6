#include "targets/distance_badge_view.h"

#include "platform/app_theme.h"
#include "platform/number_format.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace velkor {

DistanceBadge::DistanceBadge(QString text, QWidget *parent) : TargetBoxView(QSizeF(108, 32), parent), m_text(std::move(text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString DistanceBadge::distanceText(double metres)
{
    return formatFixed(std::isfinite(metres) ? metres : 0.0, 0) + QStringLiteral(" m");
}

void DistanceBadge::paintBox(QPainter &painter, QSizeF box)
{
    const QRectF plate(QPointF(0, 0), box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xCC071014));
    painter.drawRoundedRect(plate, 4, 4);
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(16);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFFD4A23E));
    painter.drawText(plate, Qt::AlignCenter, m_text);
}

} // namespace velkor
