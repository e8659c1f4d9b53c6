#pragma once

// The laser road: what becomes of one laser flash that the camera service saw.
//
// The window owns the road beside its shot receivers and hands it every frame's hit: the camera service gives each
// frame's spots to its laser hit receiver (CameraService::setLaserHitReceiver), which is the road's take().
// In one synchronous pass the road then
//   1. drops the hit while the calibration runs or was invalidated, or while the camera hardware is busy;
//   2. publishes the first spot's colour for the laser tuning panel, and drops the hit while that panel is open;
//   3. vets the spots: the first one, winner before alternatives, that maps to the scene and that the scene light
//      guard allows (vetLaserHit);
//   4. asks the refractory gate for the spacing since the last accepted shot (the profile's debounce, or the
//      automatic model's own shorter spacing), and records the decision as a diagnostic line while the calibration
//      records diagnostics;
//   5. lets the calibration's laser test take the hit;
// and else hands a LaserShot (scene point and detection time) to the window's newest receiver: an open scene
// screen, or the home stage below them all. The road runs whichever screen lies on top, and whether or not the home
// screen's state is mounted.

#include "calibration/laser_hit_event.h"
#include "calibration/laser_refractory_gate.h"
#include "platform/channel_value.h"
#include "platform/laser_shot_receivers.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace velkor {

class CameraCalibration;
class CameraHardwareController;
class LaserDetectionRuntime;
class SceneLightGuard;

class LaserRoad {
public:
    struct Inputs {
        CameraCalibration *calibration = nullptr;
        const CameraHardwareController *hardware = nullptr; // its busy flag drops hits
        LaserDetectionRuntime *laser = nullptr;             // the profile, and the colour sample for the panel
        SceneLightGuard *lightGuard = nullptr;
        // Sends one decision line to the diagnostic recording; the road does not wait for it.
        std::function<void(ChannelMap decision)> recordDecision;
        // The laser tuning panel is open: its user checks the detection, so no hit is a shot.
        std::function<bool()> tuningOpen;
    };

    // A call of the camera facade (PlatformCameraChannel, or a test's scripted camera).
    using CameraMethod = std::function<QCoro::Task<ChannelValue>(QString method, ChannelValue arguments)>;
    // A recordDecision that sends each line to the camera's diagnostic recording ("recordDetectionDecision")
    // through `camera`, without waiting; a failed send changes nothing.
    static std::function<void(ChannelMap decision)> decisionsTo(CameraMethod camera);

    explicit LaserRoad(Inputs inputs);

    // Where accepted shots go: the window's receivers, handed in by the window; none: shots go nowhere.
    void setReceivers(LaserShotReceivers *receivers) { m_receivers = receivers; }

    void take(const LaserHitSpots &hit);

    const LaserRefractoryGate &refractoryGate() const { return m_refractoryGate; }

private:
    Inputs m_inputs;
    LaserShotReceivers *m_receivers = nullptr;
    LaserRefractoryGate m_refractoryGate;
};

} // namespace velkor
