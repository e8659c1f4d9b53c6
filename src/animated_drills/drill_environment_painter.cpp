/*
 * Paints a still picture with a vertical shade, strongest at the top (alpha 0x5A), clear at 45% of
 * the height and darker again at the bottom (0x30).
 */
#include "animated_drills/drill_environment_painter.h"

#include <QPainter>

namespace velkor {

DrillEnvironmentPainter::DrillEnvironmentPainter(QImage picture)
    : m_backdrop(std::move(picture), {{0, QColor::fromRgba(0x5A05080C)},
                                      {0.45, QColor::fromRgba(0x0005080C)},
                                      {1, QColor::fromRgba(0x3005080C)}})
{
}

void DrillEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    m_backdrop.paint(painter, size);
}

} // namespace velkor
