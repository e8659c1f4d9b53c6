#pragma once

// Drop-downs, sliders and spin boxes sit inside scrolling sections. Qt lets a wheel notch over a closed drop-down
// or an idle slider change its value, so scrolling a section past one silently changes a setting (and a drop-down
// reports it as the user's choice through `activated`). The guard makes such a control take the wheel only while
// it has the keyboard focus that the user gave it, by a click or by using its keys; any other notch is passed on
// to the widgets around it, so the section under the pointer scrolls instead. Clicks and keys work as before.

class QWidget;

namespace velkor {

// Guards `control` (a QComboBox, QAbstractSlider or QAbstractSpinBox, or a widget built on one): it no longer
// takes the keyboard focus from the wheel, and it ignores the wheel unless the user clicked it or used its keys
// since it got the focus. Calling it again on the same control changes nothing; a null control is ignored.
void installWheelGuard(QWidget *control);

// Whether installWheelGuard was called on `control`.
bool hasWheelGuard(const QWidget *control);

} // namespace velkor
