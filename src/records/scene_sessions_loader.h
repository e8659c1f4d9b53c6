#pragma once

// The stored sessions of every animated scene, gathered for the training history: each per-scene session folder
// (a folder whose name ends in "_sessions") in the scenes' documents folder is loaded through its own
// ArenaHistory, one folder after another. The scan only reads: unreadable session files stay where they are and
// are counted for a notice.

#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

struct SceneSessionsScan {
    // Every folder's sessions in the folder's own order (newest start first), folders in listing order. Sessions
    // of two folders never replace one another, even with the same id.
    std::vector<ArenaSession> sessions;
    // Why not everything could be read, as the Polish user text; none when all was read. A scan that failed
    // part way keeps what it gathered before.
    std::optional<QString> notice;
};

// Makes the store of one session folder; tests put in stores that fail.
using SceneHistoryFactory = std::function<std::unique_ptr<ArenaHistory>(const QString &folder)>;

// The folder in which every per-scene session folder lies: the parent of the default scene store's folder.
QString sceneSessionsParentFolder();

// Scans `parent` (sceneSessionsParentFolder() by default). A missing folder is no failure: no sessions, no
// notice. Links are not followed, and entries other than folders are skipped.
QCoro::Task<SceneSessionsScan> loadSceneSessions(QString parent = sceneSessionsParentFolder(),
                                                 SceneHistoryFactory makeHistory = {});

// "Nie odczytano <count> plików historii. Oryginały pozostają zachowane.", the noun in the form for the count
// ("1 pliku historii").
QString unreadSceneFilesNotice(int count);
// The notice of a scan that could not list the folder or load a store.
inline const QString sceneHistoryFailedNotice = QStringLiteral("Nie udało się odczytać całej historii scen.");

} // namespace velkor
