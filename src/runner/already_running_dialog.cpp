/*
 * Fills in a standard message box with one of two Polish sentences, picked by the state passed in
 * and translated as the box is built.
 */
#include "runner/already_running_dialog.h"

#include "l10n/translated_literals.h"

namespace velkor {

const QString AlreadyRunningDialog::text = QStringLiteral("Velkor jest już uruchomiony.");
const QString AlreadyRunningDialog::stillSavingText =
    QStringLiteral("Velkor kończy zapisywanie wyników. Uruchom go ponownie, gdy skończy.");

AlreadyRunningDialog::AlreadyRunningDialog(Running running, QWidget *parent) : QMessageBox(parent)
{
    setWindowTitle(QStringLiteral("Velkor"));
    setIcon(QMessageBox::Information);
    // Translated once here, so a later language change leaves an open box as it is.
    setText(localizedLiteral(running == Running::stillSaving ? stillSavingText : text));
    setStandardButtons(QMessageBox::Ok);
}

} // namespace velkor
