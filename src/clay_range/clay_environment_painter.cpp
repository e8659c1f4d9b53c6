/*
 * Gives the backdrop the meadow and three shade stops: alpha 23 at the top, none at 0.55 of the
 * way, 38 at the bottom.
 */
#include "clay_range/clay_environment_painter.h"

namespace velkor {

ClayEnvironmentPainter::ClayEnvironmentPainter(QImage meadow)
    : m_backdrop(std::move(meadow), {{0, QColor(12, 40, 18, qRound(0.09 * 255))},
                                     {0.55, QColor(12, 40, 18, 0)},
                                     {1, QColor(12, 40, 18, qRound(0.15 * 255))}})
{
}

void ClayEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    m_backdrop.paint(painter, size);
}

} // namespace velkor
