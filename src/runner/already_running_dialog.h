#pragma once

// The one thing a second copy of the program shows before it ends: that a copy is already running. It comes up
// before the program's window exists, so it is a small dialog of its own rather than one of the window's
// overlays.

#include <QMessageBox>

namespace velkor {

class AlreadyRunningDialog : public QMessageBox {
    Q_OBJECT

public:
    // Polish source text, shown in the selected language.
    static const QString text;

    explicit AlreadyRunningDialog(QWidget *parent = nullptr);
};

} // namespace velkor
