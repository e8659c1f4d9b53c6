#include "runner/already_running_dialog.h"

#include "l10n/translated_literals.h"

namespace velkor {

const QString AlreadyRunningDialog::text = QStringLiteral("Velkor jest już uruchomiony.");

AlreadyRunningDialog::AlreadyRunningDialog(QWidget *parent) : QMessageBox(parent)
{
    setWindowTitle(QStringLiteral("Velkor"));
    setIcon(QMessageBox::Information);
    setText(localizedLiteral(text));
    setStandardButtons(QMessageBox::Ok);
}

} // namespace velkor
