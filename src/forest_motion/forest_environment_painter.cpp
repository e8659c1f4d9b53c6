/*
 * Hands the picture and three veil colours to the backdrop, which does the painting.
 */
#include "forest_motion/forest_environment_painter.h"

namespace velkor {

// fromRgba keeps the alpha byte, which QColor's QRgb constructor would ignore.
ForestEnvironmentPainter::ForestEnvironmentPainter(QImage background)
    : m_backdrop(std::move(background), {{0, QColor::fromRgba(0xB307171C)},
                                         {0.6, QColor::fromRgba(0x17101E18)},
                                         {1, QColor::fromRgba(0x8F071117)}})
{
}

void ForestEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    m_backdrop.paint(painter, size);
}

} // namespace velkor
