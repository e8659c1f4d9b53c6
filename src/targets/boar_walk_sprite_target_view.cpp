/*
 * Walks a sprite through its frames with a timer and hands the painting to the shared target-kind
 * code. The constructor sets up the picture cache and the timer, and showEvent starts it. Each
 * tick moves m_frame on and asks for a repaint, during which paintBox passes the frame number and
 * the cache on.
 */
#include "targets/boar_walk_sprite_target_view.h"

#include "targets/target_picture.h"

#include <QPainter>
#include <QTimer>

namespace velkor {

BoarWalkSpriteTarget::BoarWalkSpriteTarget(QWidget *parent, const QString &sheet)
    : TargetBoxView(targetKindBox(targetTypeOfKind(TargetKind::boarWalkSprite)), parent), m_timer(new QTimer(this))
{
    const QString asset = targetKindAsset(TargetKind::boarWalkSprite);
    // A replacement sheet is stored under the standard asset name, so a lookup by that name finds
    // it. This must come before the first lookup below.
    if (sheet != asset)
        m_pictures.put(asset, readTargetPicture(sheet));
    m_pictures.picture(asset);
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
    // Calling start() on a running QTimer restarts its interval, so a repeated show must not reach
    // it.
    if (!m_timer->isActive())
        m_timer->start();
}

void BoarWalkSpriteTarget::paintBox(QPainter &painter, QSizeF box)
{
    TargetKindPaintOptions options;
    options.spriteFrame = m_frame;
    options.pictures = &m_pictures;
    paintTargetKind(painter, QRectF(QPointF(0, 0), box), targetTypeOfKind(TargetKind::boarWalkSprite), GongDefinition(),
                    options);
}

} // namespace velkor
