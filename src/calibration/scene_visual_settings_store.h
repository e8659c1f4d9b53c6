#pragma once

// The file "scene_visual_settings.json" beside the calibration profile: one JSON object from scene key to
// SceneVisualSettings. Nothing is kept in memory but the write chain, so every load reads the file again and sees
// what the last queued write left there. Reads and writes are jobs of the file's write chain (shared by every
// store object on the file and living as long as the process), off the calling thread.

#include "calibration/scene_visual_settings.h"
#include "platform/atomic_file.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

class WriteChain;

class SceneVisualSettingsStore {
public:
    static constexpr auto fileName = "scene_visual_settings.json";

    // Without a file the store uses the user's file, looked up afresh on every call.
    explicit SceneVisualSettingsStore(QString file = {});
    SceneVisualSettingsStore(const SceneVisualSettingsStore &) = delete;
    SceneVisualSettingsStore &operator=(const SceneVisualSettingsStore &) = delete;

    static QString defaultFile();
    QString file() const;

    // Waits for the queued writes, then reads the entry of `sceneKey`. Nothing for a missing, unreadable or
    // malformed file, a missing entry or an invalid one. The store may be destroyed while it waits.
    QCoro::Task<std::optional<SceneVisualSettings>> load(QString sceneKey);

    // Queues a write that sets the entry of `sceneKey` (or removes it when `settings` is empty), keeping the
    // other entries in their order; a new key goes last. Completes when this write is done, with its outcome.
    // A file that does not read as a JSON object is moved aside first, so its content is never replaced by a
    // file holding this one entry.
    QCoro::Task<WriteResult> update(QString sceneKey, std::optional<SceneVisualSettings> settings);
    QCoro::Task<WriteResult> remove(QString sceneKey);

    WriteChain &writeChain() const;

private:
    QString m_file;
};

} // namespace velkor
