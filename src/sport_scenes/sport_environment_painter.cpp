/*
 * Paints a scene's picture under a dark gradient whose opacity is a third at the top, zero halfway
 * down and a quarter at the bottom.
 */
#include "sport_scenes/sport_environment_painter.h"

namespace velkor {

SportEnvironmentPainter::SportEnvironmentPainter(QImage picture)
    : m_backdrop(std::move(picture), {{0, QColor::fromRgba(0x55020A0B)},
                                      {0.5, QColor::fromRgba(0x00020A0B)},
                                      {1, QColor::fromRgba(0x40020909)}})
{
}

void SportEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    m_backdrop.paint(painter, size);
}

} // namespace velkor
