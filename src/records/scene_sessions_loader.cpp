#include "records/scene_sessions_loader.h"

#include "l10n/count_nouns.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <QCoroFuture>

#include <filesystem>
#include <system_error>
#include <utility>

namespace velkor {

namespace {

namespace fs = std::filesystem;

struct FolderListing {
    std::vector<QString> folders; // "_sessions" folders, in the order the file system lists them
    bool exists = true;
    bool failed = false;
};

FolderListing listSessionFolders(const QString &parent)
{
    FolderListing listing;
    const fs::path path(parent.toStdString());
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (error) {
        listing.failed = true;
        return listing;
    }
    if (!exists) {
        listing.exists = false;
        return listing;
    }
    fs::directory_iterator entries(path, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        // symlink_status: a link to a folder is a link, not a folder, and is not followed.
        if (entries->symlink_status(typeError).type() != fs::file_type::directory || typeError)
            continue;
        const QString name = QString::fromStdString(entries->path().filename().native());
        if (name.endsWith(QLatin1String("_sessions")))
            listing.folders.push_back(QString::fromStdString(entries->path().native()));
    }
    if (error)
        listing.failed = true;
    return listing;
}

// Disposes the store however its folder's turn ends.
class DisposeAtEnd {
public:
    explicit DisposeAtEnd(ArenaHistory &history) : m_history(history) {}
    ~DisposeAtEnd() { m_history.dispose(); }
    DisposeAtEnd(const DisposeAtEnd &) = delete;
    DisposeAtEnd &operator=(const DisposeAtEnd &) = delete;

private:
    ArenaHistory &m_history;
};

} // namespace

QString sceneSessionsParentFolder()
{
    return QFileInfo(ArenaHistory::localFolder()).path();
}

QString unreadSceneFilesNotice(int count)
{
    // Shown in Polish in either language, as the card's other notices.
    return QStringLiteral("Nie odczytano ") + countWithNoun(count, unreadHistoryFilesNoun, false)
           + QStringLiteral(". Oryginały pozostają zachowane.");
}

QCoro::Task<SceneSessionsScan> loadSceneSessions(QString parent, SceneHistoryFactory makeHistory)
{
    if (!makeHistory)
        makeHistory = [](const QString &folder) { return std::make_unique<ArenaHistory>(folder); };

    SceneSessionsScan scan;
    // Keyed by folder and id, so that a folder's own duplicates collapse while other folders' stay apart.
    QHash<QString, std::size_t> indexOfKey;
    int unreadable = 0;

    const FolderListing listing = listSessionFolders(parent);
    if (listing.failed) {
        scan.notice = sceneHistoryFailedNotice;
        co_return scan;
    }
    for (const QString &folder : listing.folders) {
        std::unique_ptr<ArenaHistory> history;
        std::optional<DisposeAtEnd> disposal;
        try {
            history = makeHistory(folder);
            disposal.emplace(*history);
            QCoro::Task<std::vector<ArenaSession>> loading = history->load();
            co_await loading;
        } catch (...) {
            // A store that could not be made or loaded ends the scan with what the folders before it gave.
            scan.notice = sceneHistoryFailedNotice;
            co_return scan;
        }
        unreadable += history->unreadableFiles() + (history->error() ? 1 : 0);
        for (ArenaSession &session : history->sessions()) {
            const QString key = folder + QLatin1Char(':') + session.id();
            const auto found = indexOfKey.constFind(key);
            if (found != indexOfKey.cend()) {
                scan.sessions[*found] = std::move(session);
            } else {
                indexOfKey.insert(key, scan.sessions.size());
                scan.sessions.push_back(std::move(session));
            }
        }
    }
    if (unreadable > 0)
        scan.notice = unreadSceneFilesNotice(unreadable);
    co_return scan;
}

} // namespace velkor
