#pragma once

// The detection profile of each scene, kept in ".velkor/laser_tuning_scenes.json" (one JSON object from scene key to
// profile), and the switch of the whole laser setup to a scene when it becomes active: its visual values, its camera
// image properties and its detection profile.
//
// A process-wide service of static operations and state. Nothing but the write chain is kept in memory: every load
// reads the file again and sees what the last queued write left there.

#include "calibration/laser_detection_settings.h"
#include "platform/atomic_file.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class LaserDetectionRuntime;
class WriteChain;

class LaserTuningStore {
public:
    static constexpr auto fileName = "laser_tuning_scenes.json";
    // The name under which the tuning panel stores a scene's profile.
    static QString savedProfileName();

    // The file in the laser tuning folder, looked up afresh on every call (nothing is opened).
    static QString file();

    // The profile stored for `sceneKey`, or null: a member that is not a JSON object, a missing member and a file
    // that is missing, unreadable, not JSON or not an object all read as nothing. Waits for queued writes first.
    static QCoro::Task<LaserDetectionSettingsPtr> load(QString sceneKey);

    // Queues a write that stores `settings` for `sceneKey`, keeping the other members in their order (a new scene
    // goes last). Completes when this write is done, with its outcome; later writes run whatever it gave. A file
    // that exists but does not read as a JSON object is moved aside first, so the other scenes' tuning in it is
    // never replaced by a file holding this one scene.
    static QCoro::Task<WriteResult> update(QString sceneKey, LaserDetectionSettingsPtr settings);

    // Makes `sceneKey` (may be absent) the active tuning context: at once it takes a new generation and becomes
    // activeSceneKey(); on the next turn, unless a newer call has come, it starts the scene's visual and camera
    // property activations, sets the scene's default profile and then its stored one, and finally waits for both
    // activations, whose failures it passes on.
    static QCoro::Task<> activate(std::optional<QString> sceneKey);

    // The key of the latest activate() call.
    static const std::optional<QString> &activeSceneKey();
    static quint64 generation();

    // The queue of file writes (tests wait for it).
    static WriteChain &writes();

    // ---- seams ----------------------------------------------------------------------------------------------------
    // One activation of a scene's values in another service: by default the program's calibration controller
    // (visual values) and camera hardware controller (image properties).
    using SceneActivation = std::function<QCoro::Task<>(std::optional<QString> sceneKey)>;
    static SceneActivation &visualActivation();
    static SceneActivation &hardwareActivation();
    // The runtime whose profile activate() sets; the program's by default.
    static LaserDetectionRuntime *&runtime();
};

} // namespace velkor
