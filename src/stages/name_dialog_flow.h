#pragma once

// How the name dialogs (stage name, picture name) are asked: shown as an in-window modal over `host` with the field
// focused, completing with the submitted name, or with nothing when the user cancelled or the host went first.
// NameDialog has the signals submitted(QString) and cancelled() and a nameField().

#include "platform/modal_dialog.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

template <typename NameDialog>
QCoro::Task<std::optional<QString>> showNameDialog(OverlayHost &host, NameDialog *dialog)
{
    ModalDialogOptions options;
    options.answerOn(&NameDialog::submitted);
    options.dismissOn(&NameDialog::cancelled);
    options.keepClearOfEdges = true;
    options.focus = dialog->nameField();
    co_return co_await askModal<QString>(host, dialog, options);
}

} // namespace velkor
