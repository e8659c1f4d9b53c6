#include "platform/file_dialogs.h"

#include "platform/async_flow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

namespace velkor {

namespace {

// Waits for the dialog to finish; a dialog destroyed with its parent counts as cancelled, so the flow
// never hangs on a signal that cannot come any more.
struct DialogOutcome {
    struct State {
        bool done = false;
        int result = QDialog::Rejected;
        std::coroutine_handle<> waiter;
    };
    QPointer<QFileDialog> dialog;
    std::shared_ptr<State> state = std::make_shared<State>();

    bool await_ready() const noexcept { return !dialog; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        state->waiter = handle;
        const auto finish = [state = state](int result) {
            if (state->done)
                return;
            state->done = true;
            state->result = result;
            detail::resumeLater(state->waiter, {});
        };
        QObject::connect(dialog, &QDialog::finished, dialog, finish);
        QObject::connect(dialog, &QObject::destroyed, [finish] { finish(QDialog::Rejected); });
    }
    int await_resume() const noexcept { return state->result; }
};

QCoro::Task<std::optional<QString>> runDialog(QPointer<QWidget> parent, QFileDialog::AcceptMode mode,
                                              QString title, QStringList filters, QString folder,
                                              QString suggestedName)
{
    // A folder not made yet (nothing exported so far) starts the dialog in the nearest one that is, not in the
    // dialog's own choice (the working folder).
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, folder);
    // The dialog goes when the flow ends, unless its parent already took it along.
    const auto cleanup = qScopeGuard([dialog] {
        if (dialog)
            dialog->deleteLater();
    });
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    DialogOutcome outcome{dialog};
    const int result = co_await outcome;
    if (!dialog || result != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

SystemFileDialogs::SystemFileDialogs(QWidget *parent) : m_parent(parent) {}

QStringList SystemFileDialogs::nameFilters(const QList<FileTypeGroup> &groups)
{
    QStringList filters;
    for (const FileTypeGroup &group : groups) {
        QStringList patterns;
        for (const QString &extension : group.extensions)
            patterns << QStringLiteral("*.") + extension;
        filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::openFile(OpenFileRequest request)
{
    return runDialog(m_parent, QFileDialog::AcceptOpen, request.title, nameFilters(request.typeGroups),
                     request.folder, {});
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::saveLocation(SaveLocationRequest request)
{
    return runDialog(m_parent, QFileDialog::AcceptSave, request.title, nameFilters(request.typeGroups),
                     request.folder, request.suggestedName);
}

} // namespace velkor
