#include "targets/boar_walk_sprite_target_view.h"

#include "targets/target_picture.h"

#include <QPainter>
#include <QTimer>

namespace velkor {

BoarWalkSpriteTarget::BoarWalkSpriteTarget(QWidget *parent, const QString &sheet)
    : TargetBoxView(QSizeF(420, 210), parent), m_sheet(readTargetPicture(sheet)), m_timer(new QTimer(this))
{
    m_timer->setInterval(frameIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &BoarWalkSpriteTarget::advanceFrame);
}

void BoarWalkSpriteTarget::advanceFrame()
{
    m_frame = (m_frame + 1) % frameCount;
    update();
}

void BoarWalkSpriteTarget::showEvent(QShowEvent *event)
{
    TargetBoxView::showEvent(event);
    if (!m_timer->isActive())
        m_timer->start();
}

void BoarWalkSpriteTarget::paintBox(QPainter &painter, QSizeF box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 87));
    painter.drawRoundedRect(QRectF(38, box.height() - 6 - 18, box.width() - 76, 18), 9, 9);

    if (m_sheet.isNull())
        return;
    // The sheet scaled to the box height, seen through an opening one frame wide; the opening slides from the
    // sheet's left end (frame 0) to its right end (frame 3).
    const double scale = box.height() / m_sheet.height();
    const double openingWidth = m_sheet.width() * scale / frameCount;
    const double sourceFrameWidth = double(m_sheet.width()) / frameCount;
    const QRectF source(m_frame * sourceFrameWidth, 0, sourceFrameWidth, m_sheet.height());
    const QRectF target((box.width() - openingWidth) / 2, 0, openingWidth, box.height());
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    painter.drawImage(target, m_sheet, source);
    painter.restore();
}

} // namespace velkor
