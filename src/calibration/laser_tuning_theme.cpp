#include "calibration/laser_tuning_theme.h"

#include <QPainter>
#include <QWidget>

namespace velkor {

QPalette laserTuningPalette()
{
    const QColor text(0xe8, 0xec, 0xf1);
    const QColor muted(0x9a, 0xa4, 0xb1);
    const QColor disabled(0x5c, 0x65, 0x70);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x12, 0x16, 0x1c));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1b, 0x21, 0x29));
    palette.setColor(QPalette::AlternateBase, QColor(0x1f, 0x26, 0x2f));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Button, QColor(0x24, 0x2b, 0x35));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0xe5, 0x39, 0x35));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x1b, 0x21, 0x29));
    palette.setColor(QPalette::ToolTipText, text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void paintLaserTuningCard(QWidget &widget, qreal radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = widget.palette().color(QPalette::Window);
    fill.setAlpha(245);
    painter.setPen(QPen(QColor(0x38, 0x41, 0x4d), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace velkor
