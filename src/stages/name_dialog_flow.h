#pragma once

// How the name dialogs (stage name, picture name) are asked: shown as an in-window modal over `host` with the field
// focused, completing with the submitted name, or with nothing when the user cancelled or the host went first.
// NameDialog has the signals submitted(QString) and cancelled() and a nameField().

#include "platform/overlay_host.h"
#include "training/dialog_parts.h"

#include <QFuture>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace velkor {

template <typename NameDialog>
QFuture<std::optional<QString>> showNameDialog(OverlayHost &host, NameDialog *dialog)
{
    auto result = std::make_shared<std::optional<QString>>();
    QPointer<OverlayHost> hostGuard(&host);
    QObject::connect(dialog, &NameDialog::submitted, dialog, [dialog, hostGuard, result](const QString &name) {
        *result = name;
        if (hostGuard)
            hostGuard->close(dialog);
    });
    QObject::connect(dialog, &NameDialog::cancelled, dialog, [dialog, hostGuard] {
        if (hostGuard)
            hostGuard->close(dialog);
    });
    QFuture<QVariant> closed = host.showModal(dialog);
    dialog_parts::keepClearOfEdges(*dialog);
    dialog->nameField()->setFocus(Qt::OtherFocusReason);
    return closed.then([result](const QVariant &) { return *result; });
}

} // namespace velkor
