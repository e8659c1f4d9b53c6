#pragma once

// The switch of the whole laser setup to a scene when it becomes active: its visual values, its camera image
// properties and its detection profile (the profile stored for the scene in LaserTuningStore, else the scene's
// default).
//
// A process-wide service of static operations and state: the key of the scene whose tuning is active, and the
// generation that lets only the newest of several activations set its profile.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class LaserDetectionRuntime;

class LaserTuningActivation {
public:
    // Makes `sceneKey` (may be absent) the active tuning context: at once it takes a new generation and becomes
    // activeSceneKey(); on the next turn, unless a newer call has come, it starts the scene's visual and camera
    // property activations, sets the scene's default profile and then its stored one, and finally waits for both
    // activations, whose failures it passes on.
    static QCoro::Task<> activate(std::optional<QString> sceneKey);

    // The key of the latest activate() call.
    static const std::optional<QString> &activeSceneKey();
    static quint64 generation();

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
