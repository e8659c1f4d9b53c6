#pragma once

// The program's line icons, drawn in code so they take whatever colour a screen gives them. Every screen takes
// its icons from here, so the set keeps one stroke and one size.

#include <QColor>
#include <QIcon>

namespace velkor::line_icons {

QIcon timer(const QColor &colour);
QIcon close(const QColor &colour);
QIcon save(const QColor &colour);
QIcon warning(const QColor &colour);

} // namespace velkor::line_icons
