#pragma once

// The header line of the results dialogs (arena statistics, qualification summary): a spaced bold title and a
// flat close cross, so that every results dialog opens with the same look.

#include <QColor>

class QLabel;
class QToolButton;
class QWidget;

namespace velkor::statistics_dialog_header {

// Gives `title` the header's 18 px bold, letter-spaced type in `colour`.
void styleTitle(QLabel &title, const QColor &colour);
// A flat close cross in `colour` with a pointing-hand cursor.
QToolButton *closeButton(QWidget *parent, const QColor &colour);

} // namespace velkor::statistics_dialog_header
