/*
 * Draws a combo box in two steps, the frame first and the shortened label over it, and installs
 * the wheel guard at construction.
 */
#include "platform/eliding_picker.h"

#include "platform/widget_wheel_guard.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace velkor {

ElidingPicker::ElidingPicker(QWidget *parent)
    : QComboBox(parent)
{
    installWheelGuard(this);
}

void ElidingPicker::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect label = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Only the option's copy is shortened; a field 100 pixels wide leaves 96 for the text.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, label.width() - 4);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace velkor
