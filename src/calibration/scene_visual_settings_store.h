#pragma once

// The file "scene_visual_settings.json" beside the calibration profile: one JSON object from scene key to
// SceneVisualSettings. A store is made for one scene's entry; nothing is kept in memory but the write chain, so
// every load reads the file again and sees what the last queued write left there. Reads and writes are jobs of
// the file's write chain (shared by every store object on the file and living as long as the process), off the
// calling thread.

#include "calibration/scene_visual_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

class WriteChain;

class SceneVisualSettingsStore {
public:
    // The scene's entry; none when it has no valid one, and saving none removes it.
    using Value = std::optional<SceneVisualSettings>;
    using Loaded = Value;

    static constexpr auto fileName = "scene_visual_settings.json";

    // The entry of `sceneKey`. Without a file the store uses the user's file, looked up afresh on every call.
    explicit SceneVisualSettingsStore(QString sceneKey, QString file = {});

    static QString defaultFile();
    QString file() const;
    const QString &sceneKey() const { return m_sceneKey; }

    // Waits for the queued writes, then reads the scene's entry. Nothing for a missing, unreadable or malformed
    // file, a missing entry or an invalid one. The store may be destroyed while it waits.
    QCoro::Task<std::optional<SceneVisualSettings>> load() const;

    // Queues a write that sets the scene's entry (or removes it when `settings` is empty; the file is written
    // even when there was nothing to remove), keeping the other entries in their order; a new key goes last.
    // Completes when this write is done, with its outcome. A file that does not read as a JSON object is moved
    // aside first, so its content is never replaced by a file holding this one entry.
    QCoro::Task<WriteResult> save(std::optional<SceneVisualSettings> settings) const;

    WriteChain &writeChain() const;

private:
    QString m_sceneKey;
    QString m_file;
};

static_assert(FileStore<SceneVisualSettingsStore>);

} // namespace velkor
