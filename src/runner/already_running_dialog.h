#pragma once

// The one thing a second copy of the program shows before it ends: that a copy is already running, or that one
// is still saving its results as it quits. It comes up before the program's window exists, so it is a small
// dialog of its own rather than one of the window's overlays.

#include <QMessageBox>

namespace velkor {

class AlreadyRunningDialog : public QMessageBox {
    Q_OBJECT

public:
    // Polish source texts, shown in the selected language: a copy runs, or one is still saving as it ends.
    static const QString text;
    static const QString stillSavingText;

    enum class Running { yes, stillSaving };
    explicit AlreadyRunningDialog(Running running = Running::yes, QWidget *parent = nullptr);
};

} // namespace velkor
