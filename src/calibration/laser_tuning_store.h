#pragma once

// The detection profile of each scene, kept in ".velkor/laser_tuning_scenes.json" (one JSON object from scene key to
// profile). A store is made for one scene's profile; nothing but the file's write chain is kept in memory, so every
// load reads the file again and sees what the last queued write left there. Making a scene's tuning active is
// LaserTuningActivation's work.

#include "calibration/laser_detection_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QString>

namespace velkor {

class WriteChain;

class LaserTuningStore {
public:
    // The scene's profile; null when none is stored.
    using Value = LaserDetectionSettingsPtr;
    using Loaded = Value;

    static constexpr auto fileName = "laser_tuning_scenes.json";
    // The name under which the tuning panel stores a scene's profile.
    static QString savedProfileName();

    // The file in the laser tuning folder, looked up afresh on every call (nothing is opened).
    static QString file();
    // The file's write chain (tests wait for it).
    static WriteChain &writes();

    explicit LaserTuningStore(QString sceneKey);

    // The profile stored for the scene, or null: a member that is not a JSON object, a missing member and a file
    // that is missing, unreadable, not JSON or not an object all read as nothing. Waits for queued writes first.
    QCoro::Task<LaserDetectionSettingsPtr> load() const;

    // Queues a write that stores `settings` (the defaults when null) for the scene, keeping the other members in
    // their order (a new scene goes last). Completes when this write is done, with its outcome; later writes run
    // whatever it gave. A file that exists but does not read as a JSON object is moved aside first, so the other
    // scenes' tuning in it is never replaced by a file holding this one scene.
    QCoro::Task<WriteResult> save(LaserDetectionSettingsPtr settings) const;

private:
    QString m_sceneKey;
};

static_assert(FileStore<LaserTuningStore>);

} // namespace velkor
