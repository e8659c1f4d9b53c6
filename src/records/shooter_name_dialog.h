#pragma once

// The small dialog in which the user names a new shooter profile, shown as an in-window modal: one text field
// filled with a proposal and focused, "ANULUJ" and "DODAJ". The text is given as entered, untrimmed.
//
// The widget itself is private to the dialog's file; tests reach its parts by their object names:
// "shooterNameDialog", "shooterNameField" (a QLineEdit), "shooterNameCancel" and "shooterNameAdd".

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

class OverlayHost;

// Shows the dialog over `host`. Finishes with the field's text when "DODAJ" is pressed or the field is submitted
// with Enter; with nothing when "ANULUJ" is pressed or the dialog is closed in any other way.
QCoro::Task<std::optional<QString>> askForShooterName(OverlayHost &host, QString proposal);

} // namespace velkor
