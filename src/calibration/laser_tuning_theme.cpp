/*
 * Builds the tuning panel's palette from the app's colours and paints its card. The two meet in
 * the Window role, which the palette sets and the card reads back from the widget.
 */
#include "calibration/laser_tuning_theme.h"

#include "platform/app_palette.h"

#include <QPainter>
#include <QWidget>

namespace velkor {

QPalette laserTuningPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, AppPalette::page);
    palette.setColor(QPalette::WindowText, AppPalette::text);
    palette.setColor(QPalette::Base, AppPalette::panel);
    palette.setColor(QPalette::AlternateBase, AppPalette::raised);
    palette.setColor(QPalette::Text, AppPalette::text);
    palette.setColor(QPalette::PlaceholderText, AppPalette::mutedText);
    palette.setColor(QPalette::Button, AppPalette::raised);
    palette.setColor(QPalette::ButtonText, AppPalette::text);
    palette.setColor(QPalette::Highlight, AppPalette::danger);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, AppPalette::panel);
    palette.setColor(QPalette::ToolTipText, AppPalette::text);
    // The calls above set a colour for every group, so the disabled shades have to come after them
    // or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Highlight})
        palette.setColor(QPalette::Disabled, role, AppPalette::disabledText);
    return palette;
}

void paintLaserTuningCard(QWidget &widget, qreal radius)
{
    // Qt lets a painter draw on a widget only during its paint event, so this must be called from
    // there.
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque: the panel floats over a scene's own texts and buttons, which would show faintly under its lines.
    QColor fill = widget.palette().color(QPalette::Window);
    fill.setAlpha(255);
    painter.setPen(QPen(AppPalette::line, 1));
    painter.setBrush(fill);
    // Half a pixel in on each side keeps the whole border visible: at width 100 the rectangle runs
    // from 0.5 to 99.5 and its 1 pixel stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace velkor
