#pragma once

// The top bars' button: 42 px high, rounded, a translucent dark fill with a thin grey outline, a glyph and a heavy
// white label. The label is a Polish literal shown in the current language; retranslateHudButton shows it again
// after a language change.

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace velkor {

// Disabled when `action` is empty. The button's object name is `label`. Without a glyph the button shows the
// label alone (a caller may give it a drawn icon instead).
QPushButton *hudButton(const QString &icon, const QString &label, std::function<void()> action, QWidget *parent);
void retranslateHudButton(QPushButton *button);

} // namespace velkor
