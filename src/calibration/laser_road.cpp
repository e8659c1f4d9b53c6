/*
 * Turns one frame's laser spots into at most one shot. take() is a chain of early returns whose
 * order matters: the gate is asked only after the vetting, and the laser test only after the gate,
 * so a hit which the test takes still starts a new spacing. Of the road's own members take()
 * changes only the gate; everything else is reached through the pointers and callbacks in Inputs,
 * which must stay valid as long as hits arrive.
 */
#include "calibration/laser_road.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/channel_json.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_hit_vetting.h"
#include "calibration/scene_light_guard.h"
#include "platform/async_flow.h"
#include "platform/shot_arrival.h"

#include <cmath>

namespace velkor {

namespace {

// A missing reading becomes an empty value instead of a missing key, so every decision line
// carries the same keys.
ChannelValue laserRoadOrNull(const std::optional<int> &value)
{
    return value ? ChannelValue(qint64(*value)) : ChannelValue();
}

ChannelValue laserRoadOrNull(const std::optional<double> &value)
{
    return value ? ChannelValue(*value) : ChannelValue();
}

// Shots marked as coming from an automatic detection model keep a short fixed spacing of their own.
constexpr double automaticModelIntervalMs = 60;

} // namespace

std::function<void(ChannelMap decision)> LaserRoad::decisionsTo(CameraMethod camera)
{
    return [camera = std::move(camera)](ChannelMap decision) {
        // The coroutine lambda captures nothing and takes both arguments by value: they then live
        // in the coroutine's own frame, while captures would be gone once this call returns and
        // the send is still waiting.
        auto send = [](CameraMethod camera, ChannelMap arguments) -> QCoro::Task<> {
            try {
                co_await camera(QStringLiteral("recordDetectionDecision"), ChannelValue(std::move(arguments)));
            } catch (...) {
            }
        };
        runDetached(send(camera, std::move(decision)), QStringLiteral("recordDetectionDecision"));
    };
}

LaserRoad::LaserRoad(Inputs inputs)
    : m_inputs(std::move(inputs))
{
}

void LaserRoad::take(const LaserHitSpots &hit)
{
    // The calibration, hardware and laser pointers must be set; the light guard and the two
    // callbacks may be left empty.
    CameraCalibration &calibration = *m_inputs.calibration;
    const CalibrationRun &calibrationRun = calibration.run();
    if (calibrationRun.calibrating() || calibrationRun.invalidated())
        return;
    if (m_inputs.hardware->busy())
        return;
    if (hit.spots.empty())
        return;
    const LaserHitSpot &first = hit.spots.front();

    // Published before the tuning panel's drop: the panel shows the last candidate's colour while the user checks
    // shots, so its readout must follow the hits it asks for.
    LaserDetectionRuntime &laser = *m_inputs.laser;
    // Channels or a timestamp the hit lacks are shown as 0.
    laser.setLastSample(
        LaserColorSample{first.r.value_or(0), first.g.value_or(0), first.b.value_or(0), hit.timestamp.value_or(0)});
    if (m_inputs.tuningOpen && m_inputs.tuningOpen())
        return;

    const LaserDetectionSettings &profile = *laser.settings();
    SceneLightGuard &guard = m_inputs.lightGuard ? *m_inputs.lightGuard : SceneLightGuard::instance();
    const auto toScene = [&calibrationRun](QPointF cameraPoint) {
        return CalibrationRuntime::mapCameraPointToScene(calibrationRun, cameraPoint);
    };
    const std::optional<LaserHitVerdict> verdict =
        vetLaserHit(hit, toScene, guard, static_cast<int>(std::lround(profile.sceneRedPixelLimit)));
    if (!verdict)
        return; // no spot maps to the scene: calibrating, or no usable mapping
    const bool allowed = verdict->allowed;
    const QPointF cameraPoint = verdict->spot.camera;
    const QPointF scenePoint = verdict->scenePoint;
    const double interval = hit.automaticModel ? automaticModelIntervalMs : profile.debounceMs;
    // Asked even when the vetting refused; the gate then answers false and keeps its time. With
    // the automatic model's 60 ms, a hit 60 ms after the last accepted shot is refused and one at
    // 61 ms passes.
    const bool accepted = m_refractoryGate.accept(allowed, guard.now(), interval);

    if (calibration.diagnostics().recordingDiagnostics() && m_inputs.recordDecision) {
        // Empty for an accepted hit, "debounce" when only the gate refused, else the vetting's
        // reason.
        const QString reason = allowed ? (accepted ? QString() : QStringLiteral("debounce")) : verdict->reason;
        m_inputs.recordDecision(ChannelMap{
            {QStringLiteral("cameraX"), cameraPoint.x()},
            {QStringLiteral("cameraY"), cameraPoint.y()},
            {QStringLiteral("screenX"), scenePoint.x()},
            {QStringLiteral("screenY"), scenePoint.y()},
            {QStringLiteral("timestamp"), laserRoadOrNull(hit.timestamp)},
            {QStringLiteral("area"), laserRoadOrNull(verdict->spot.area)},
            {QStringLiteral("r"), laserRoadOrNull(verdict->spot.r)},
            {QStringLiteral("g"), laserRoadOrNull(verdict->spot.g)},
            {QStringLiteral("b"), laserRoadOrNull(verdict->spot.b)},
            {QStringLiteral("sceneAllows"), allowed},
            {QStringLiteral("sceneReference"), jsonToChannel(verdict->sceneReference)},
            {QStringLiteral("accepted"), accepted},
            {QStringLiteral("reason"), reason},
        });
    }

    if (!allowed) {
        calibration.diagnostics().setLastSpot(verdict->reason);
        return;
    }
    if (!accepted)
        return;
    // The test gets the camera point, not the scene point, and a hit it takes never reaches the
    // receivers.
    if (calibration.hitTest().acceptTestHit(cameraPoint))
        return;

    // Only the automatic model's events carry a detection time a scene may backdate its shot by.
    LaserShot shot{scenePoint, std::nullopt};
    if (hit.automaticModel && hit.sceneTimestamp)
        shot.detectedAt = hit.sceneTimestamp;
    // Measured on the monotonic clock: a wall clock set meanwhile misdates no shot.
    if (hit.arrivalMonotonicMs)
        shot.sinceArrival = monotonicStampWait(*hit.arrivalMonotonicMs);
    if (m_receivers)
        m_receivers->deliver(shot);
}

} // namespace velkor
