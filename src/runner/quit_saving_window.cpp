#include "runner/quit_saving_window.h"

#include "l10n/translated_literals.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velkor {

QuitSavingWindow::QuitSavingWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Velkor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    auto *label = new QLabel(localizedLiteral(text), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    // No share of the write is known: the bar only shows that the program is at work.
    auto *busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    setMinimumWidth(380);
}

} // namespace velkor
