/*
 * Paints the sight logo across the widget's whole current size, over a translucent background that
 * lets the parent show through.
 */
#include "home/sight_logo_view.h"

#include "stage_view/sight_logo_painter.h"

#include <QPainter>

namespace velkor {

SightLogoView::SightLogoView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SightLogoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SightLogoPainter::paint(painter, QSizeF(size()));
}

} // namespace velkor
