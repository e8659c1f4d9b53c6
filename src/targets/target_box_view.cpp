/*
 * Maps a box of layout units onto a widget that also covers the overhang, then paints it through
 * the subclass's paintBox. placeBox records the exact fractional box and the whole-pixel size it
 * gave. While that size still holds, boxRect returns the record; otherwise it stretches box and
 * overhang over the widget.
 */
#include "targets/target_box_view.h"

#include <QPainter>

#include <cmath>

namespace velkor {

TargetBoxView::TargetBoxView(QSizeF box, QWidget *parent, QMarginsF overhang)
    : QWidget(parent), m_box(box), m_overhang(overhang)
{
    resize(sizeHint());
}

void TargetBoxView::setBoxAndOverhang(QSizeF box, QMarginsF overhang)
{
    m_box = box;
    m_overhang = overhang;
    // The record belongs to the old box, so boxRect must stretch again.
    m_placedBox.reset();
    updateGeometry();
    layoutContent();
    update();
}

void TargetBoxView::placeBox(const QRectF &boxRect)
{
    const double sx = m_box.width() > 0 ? boxRect.width() / m_box.width() : 0;
    const double sy = m_box.height() > 0 ? boxRect.height() / m_box.height() : 0;
    const QRectF outer = boxRect.adjusted(-m_overhang.left() * sx, -m_overhang.top() * sy,
                                          m_overhang.right() * sx, m_overhang.bottom() * sy);
    // QRect includes its second point, hence the -1: an outer span from 10.3 to 20.6 becomes
    // pixels 10 to 20, 11 wide.
    const QRect geometry(QPoint(int(std::floor(outer.left())), int(std::floor(outer.top()))),
                         QPoint(int(std::ceil(outer.right())) - 1, int(std::ceil(outer.bottom())) - 1));
    m_placedBox = boxRect.translated(-geometry.topLeft());
    m_placedSize = geometry.size();
    // The record is set first because a resize event sent from here runs layoutContent, whose
    // overrides may ask boxRect.
    setGeometry(geometry);
    // A move without a size change sends no resize event, yet the box's fraction within the widget
    // may differ.
    layoutContent();
    update();
}

QRectF TargetBoxView::boxRect() const
{
    if (m_placedBox && size() == m_placedSize)
        return *m_placedBox;
    const double paintedWidth = m_box.width() + m_overhang.left() + m_overhang.right();
    const double paintedHeight = m_box.height() + m_overhang.top() + m_overhang.bottom();
    const double sx = paintedWidth > 0 ? width() / paintedWidth : 0;
    const double sy = paintedHeight > 0 ? height() / paintedHeight : 0;
    return QRectF(m_overhang.left() * sx, m_overhang.top() * sy, m_box.width() * sx, m_box.height() * sy);
}

QSize TargetBoxView::sizeHint() const
{
    return QSize(int(std::ceil(m_box.width() + m_overhang.left() + m_overhang.right())),
                 int(std::ceil(m_box.height() + m_overhang.top() + m_overhang.bottom())));
}

void TargetBoxView::paintEvent(QPaintEvent *)
{
    const QRectF target = boxRect();
    if (m_box.isEmpty() || target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / m_box.width(), target.height() / m_box.height());
    paintBox(painter, m_box);
}

void TargetBoxView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

} // namespace velkor
