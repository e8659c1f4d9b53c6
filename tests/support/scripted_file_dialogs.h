#pragma once

#include "platform/file_dialogs.h"

#include <QList>

#include <memory>
#include <optional>

namespace velkor::test {

// File dialogs a test scripts. A queued answer is given on the next event-loop turn, as a real dialog
// would; with nothing queued the dialog stays "open" until finishOpenDialog, so a test can act while a
// dialog is showing.
class ScriptedFileDialogs final : public FileDialogs {
public:
    ScriptedFileDialogs();

    QCoro::Task<std::optional<QString>> openFile(OpenFileRequest request) override;
    QCoro::Task<std::optional<QString>> saveLocation(SaveLocationRequest request) override;

    // The answer of the next dialog (open or save), in order; nothing means "cancelled".
    void queueAnswer(std::optional<QString> path);

    int openDialogCount() const;
    // Answers the dialog opened first among those still open. False when none is open.
    bool finishOpenDialog(std::optional<QString> path);

    const QList<OpenFileRequest> &openRequests() const;
    const QList<SaveLocationRequest> &saveRequests() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velkor::test
