#include "home_panel/frosted_panel.h"

#include "platform/app_palette.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

FrostedPanel::FrostedPanel(double width, QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(static_cast<int>(std::lround(width)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(child);
}

void FrostedPanel::setOpaque(bool opaque)
{
    m_opaque = opaque;
    update();
}

void FrostedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A solid panel's edge is the faint edge colour already laid over its fill: nothing beneath shows through it.
    painter.setPen(
        QPen(m_opaque ? QColor::fromRgba(0xFF18242A) : AppPalette::withAlpha(AppPalette::hudEdge, 0x55), 1.0));
    painter.setBrush(AppPalette::withAlpha(AppPalette::stagePlate, m_opaque ? 0xFF : 0xCC));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace velkor
