#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QWidget;

namespace velkor {

// These carry constructors rather than being aggregates, because flows build them right in a co_await
// expression, where GCC 12 mishandles aggregate temporaries (see async_flow.h).

// One line of a dialog's type filter: a label and the extensions it admits, without dots ("png").
struct FileTypeGroup {
    FileTypeGroup(QString label, QStringList extensions) : label(std::move(label)), extensions(std::move(extensions)) {}
    QString label;
    QStringList extensions;
};

struct OpenFileRequest {
    // Any file.
    OpenFileRequest() = default;
    // Files of one type group, which is what the program's dialogs offer; more groups go into typeGroups.
    explicit OpenFileRequest(FileTypeGroup typeGroup, QString title = {}, QString folder = {})
        : typeGroups{std::move(typeGroup)}, title(std::move(title)), folder(std::move(folder))
    {
    }
    QList<FileTypeGroup> typeGroups; // empty: any file
    QString title;                   // empty: the dialog's own
    QString folder;                  // where the dialog starts; empty: the dialog's own choice
};

struct SaveLocationRequest {
    explicit SaveLocationRequest(QString suggestedName, QString title = {}, QString folder = {})
        : suggestedName(std::move(suggestedName)), title(std::move(title)), folder(std::move(folder))
    {
    }
    QString suggestedName;
    QList<FileTypeGroup> typeGroups; // empty: any name
    QString title;
    QString folder;
};

// The open-file and save-location dialogs. Each answers the chosen path, or nothing when cancelled. The
// answer comes asynchronously, so a flow awaits it instead of running a nested event loop.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<std::optional<QString>> openFile(OpenFileRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> saveLocation(SaveLocationRequest request) = 0;
};

// QFileDialog, window-modal over `parent`. The chosen path is answered as the dialog returns it.
class SystemFileDialogs final : public FileDialogs {
public:
    explicit SystemFileDialogs(QWidget *parent = nullptr);

    QCoro::Task<std::optional<QString>> openFile(OpenFileRequest request) override;
    QCoro::Task<std::optional<QString>> saveLocation(SaveLocationRequest request) override;

    // The QFileDialog filter text of `groups`: "Obrazy (*.jpg *.png)", one group a line.
    static QStringList nameFilters(const QList<FileTypeGroup> &groups);

private:
    QPointer<QWidget> m_parent;
};

} // namespace velkor
