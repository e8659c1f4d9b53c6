// The laser road of the home screen: what becomes of one "laserHit" camera event. In one synchronous pass the
// spot is dropped, taken by the calibration's laser test, handed to an open scene screen, used to press the stage's
// start/stop control, or made a shot on the projection stage.

#include "home/trainer_home_state.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/channel_json.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_hit_vetting.h"
#include "calibration/scene_light_guard.h"
#include "steel_arena/scene_shot_slot.h"

#include <QPointer>

#include <cmath>

namespace velkor {

namespace {

ChannelValue orNull(const std::optional<int> &value)
{
    return value ? ChannelValue(qint64(*value)) : ChannelValue();
}

ChannelValue orNull(const std::optional<double> &value)
{
    return value ? ChannelValue(*value) : ChannelValue();
}

// Shots marked as coming from an automatic detection model keep a short fixed spacing of their own.
constexpr double automaticModelIntervalMs = 60;

} // namespace

void TrainerHomeState::handleLaserHit(const ChannelValue &argument)
{
    if (!m_shared.mounted || !argument.isMap())
        return;
    CameraCalibration &calibration = *m_shared.services.calibration;
    const CalibrationRun &calibrationRun = calibration.run();
    if (calibrationRun.calibrating() || calibrationRun.invalidated())
        return;
    if (m_shared.services.hardware->busy())
        return;

    // The spots in the order they are tried: the frame's winner, then the further spots it kept.
    const std::optional<LaserHitSpots> spots = readLaserHitEvent(argument);
    if (!spots || spots->spots.empty())
        return;
    const LaserHitSpot &first = spots->spots.front();

    // Published before the tuning panel's drop: the panel shows the last candidate's colour while the user checks
    // shots, so its readout must follow the hits it asks for.
    LaserDetectionRuntime &laser = *m_shared.services.laser;
    laser.setLastSample(LaserColorSample{first.r.value_or(0), first.g.value_or(0), first.b.value_or(0),
                                         spots->timestamp.value_or(0)});
    if (m_laserTuningEntry)
        return;

    const LaserDetectionSettings &profile = *laser.settings();
    SceneLightGuard &guard = m_shared.services.lightGuard ? *m_shared.services.lightGuard : SceneLightGuard::instance();
    const auto toScene = [&calibrationRun](QPointF cameraPoint) {
        return CalibrationRuntime::mapCameraPointToScene(calibrationRun, cameraPoint);
    };
    const std::optional<LaserHitVerdict> verdict =
        vetLaserHit(*spots, toScene, guard, static_cast<int>(std::lround(profile.sceneRedPixelLimit)));
    if (!verdict)
        return; // no spot maps to the scene: calibrating, or no usable mapping
    const bool automaticModel = spots->automaticModel;
    const bool allowed = verdict->allowed;
    const QPointF cameraPoint = verdict->spot.camera;
    const QPointF scenePoint = verdict->scenePoint;
    const double interval = automaticModel ? automaticModelIntervalMs : profile.debounceMs;
    const bool accepted = m_laserRefractoryGate.accept(allowed, guard.now(), interval);

    if (calibration.diagnostics().recordingDiagnostics()) {
        const QString reason = allowed ? (accepted ? QString() : QStringLiteral("debounce")) : verdict->reason;
        const ChannelMap decision{
            {QStringLiteral("cameraX"), cameraPoint.x()},
            {QStringLiteral("cameraY"), cameraPoint.y()},
            {QStringLiteral("screenX"), scenePoint.x()},
            {QStringLiteral("screenY"), scenePoint.y()},
            {QStringLiteral("timestamp"), orNull(spots->timestamp)},
            {QStringLiteral("area"), orNull(verdict->spot.area)},
            {QStringLiteral("r"), orNull(verdict->spot.r)},
            {QStringLiteral("g"), orNull(verdict->spot.g)},
            {QStringLiteral("b"), orNull(verdict->spot.b)},
            {QStringLiteral("sceneAllows"), allowed},
            {QStringLiteral("sceneReference"), jsonToChannel(verdict->sceneReference)},
            {QStringLiteral("accepted"), accepted},
            {QStringLiteral("reason"), reason},
        };
        // A diagnostic line only: the road does not wait for it, and its failure changes nothing.
        auto send = [](HomeCameraPort::Invoke invoke, ChannelMap arguments) -> QCoro::Task<> {
            try {
                co_await invoke(QStringLiteral("recordDetectionDecision"), ChannelValue(std::move(arguments)));
            } catch (...) {
            }
        };
        runDetached(send(m_shared.services.camera.invoke, decision), QStringLiteral("recordDetectionDecision"));
    }

    if (!allowed) {
        calibration.diagnostics().setLastSpot(verdict->reason);
        return;
    }
    if (!accepted)
        return;
    if (calibration.hitTest().acceptTestHit(cameraPoint))
        return;

    if (sceneShotHandler()) {
        std::optional<double> detectedAt;
        if (automaticModel) {
            const std::optional<double> sceneTimestamp = argument[u"sceneTimestamp"].toNumber();
            if (sceneTimestamp && std::isfinite(*sceneTimestamp))
                detectedAt = sceneTimestamp;
        }
        deliverSceneShot(scenePoint, detectedAt);
        return;
    }

    const std::optional<QPointF> stagePoint = calibrationRun.scenePoint(scenePoint, m_view.stageKey);
    if (!stagePoint || m_view.showTrainingCenter || showAutoCalibrationPrompt() || m_view.panelOpen
        || !m_equipment->cameraCalibrationReady())
        return;
    if (!m_laserViews.pageOnTop || !m_laserViews.pageOnTop())
        return;

    const TimerStartPhase phase = m_trainingStart ? m_trainingStart->phase() : TimerStartPhase::idle;
    const bool controlEnabled = phase != TimerStartPhase::voice && phase != TimerStartPhase::waiting
                                && phase != TimerStartPhase::signaling;
    QPointer<TrainerHomeState> self(this);
    const auto toggle = [self] {
        if (self)
            self->toggleTrainingByLaser();
    };
    if (m_laserViews.pressControl && m_laserViews.pressControl(m_laserControlGate, toggle, controlEnabled, *stagePoint))
        return;

    const std::optional<QSizeF> size = m_laserViews.stageSize ? m_laserViews.stageSize() : std::nullopt;
    if (!size)
        return;
    if (stagePoint->y() * size->height() > size->height() - laserControlBarHeight)
        return;
    shootStageByLaser(*stagePoint, *size);
}

void TrainerHomeState::toggleTrainingByLaser()
{
    if (m_run.running)
        stopTraining(QStringLiteral("stop"), true);
    else
        runDetached(startTraining(), QStringLiteral("startTraining"));
}

void TrainerHomeState::shootStageByLaser(QPointF point, QSizeF size)
{
    shootStageAt(point, size);
}

} // namespace velkor
