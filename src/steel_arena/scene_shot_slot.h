#pragma once

// The process-wide place where the open scene screen takes laser shots. The laser road hands every accepted scene
// point (normalised to the projected scene) to sceneShotHandler(), with the flash's detection time in
// sceneShotTimestamp() for the length of the call.
//
// Screens register as they open and let go as they close, and screens may close in any order (a screen opened over
// another one closes first, or a page below is removed while a newer one is shown). So the registrations form a
// stack: closing removes the screen's own entry wherever it sits, and the handler is the newest entry still
// registered, or none.

#include <QPointF>

#include <functional>
#include <optional>

namespace velkor {

using SceneShotHandler = std::function<void(QPointF scenePoint)>;

// One screen's entry in the stack; removed when this is destroyed or released. Move-only.
class SceneShotRegistration {
public:
    SceneShotRegistration() = default;
    explicit SceneShotRegistration(SceneShotHandler handler);
    SceneShotRegistration(SceneShotRegistration &&other) noexcept;
    SceneShotRegistration &operator=(SceneShotRegistration &&other) noexcept;
    SceneShotRegistration(const SceneShotRegistration &) = delete;
    SceneShotRegistration &operator=(const SceneShotRegistration &) = delete;
    ~SceneShotRegistration();

    bool isRegistered() const { return m_id != 0; }
    void release();

private:
    quint64 m_id = 0;
};

// The newest registered handler, or an empty function when no screen takes shots.
SceneShotHandler sceneShotHandler();
// Seconds since the Unix epoch of the flash being delivered to the handler, or none.
std::optional<double> &sceneShotTimestamp();

// Hands `scenePoint` to the current handler with `timestamp` set for the call, then clears the timestamp again
// (also when the handler throws). False when no screen takes shots.
bool deliverSceneShot(QPointF scenePoint, std::optional<double> timestamp);

} // namespace velkor
