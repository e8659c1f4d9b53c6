#pragma once

// Small line icons of the statistics dialog, drawn in code so they follow the colours given.

#include <QColor>
#include <QIcon>

namespace velkor::statistics_icons {

QIcon timer(const QColor &colour);
QIcon close(const QColor &colour);
QIcon save(const QColor &colour);
QIcon warning(const QColor &colour);

} // namespace velkor::statistics_icons
