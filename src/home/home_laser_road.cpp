// The laser road of the home screen: what becomes of one "laserHit" camera event. In one synchronous pass the
// spot is dropped, taken by the calibration's laser test, handed to an open scene screen, used to press the stage's
// start/stop control, or made a shot on the projection stage.

#include "home/trainer_home_state.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/channel_json.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/scene_light_guard.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "steel_arena/scene_shot_slot.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

namespace velkor {

namespace {

// A whole colour level of the event, or none.
std::optional<int> level(const ChannelValue &value)
{
    const std::optional<double> number = value.toNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return static_cast<int>(std::lround(*number));
}

// Shots marked as coming from an automatic detection model keep a short fixed spacing of their own.
constexpr double automaticModelIntervalMs = 60;

} // namespace

bool homePageOnTop(const QWidget *page)
{
    const Navigator *navigator = navigatorOf(page);
    if (!page || !navigator || navigator->currentPage() != page)
        return false;
    const OverlayHost *overlays = overlayHostOf(page);
    return !(overlays && overlays->showsModal());
}

void TrainerHomeState::handleLaserHit(const ChannelValue &argument)
{
    if (!m_mounted || !argument.isMap())
        return;
    CameraCalibration &calibration = *m_services.calibration;
    const CalibrationRun &calibrationRun = calibration.run();
    if (calibrationRun.calibrating() || calibrationRun.invalidated())
        return;
    if (m_services.hardware->busy())
        return;

    const ChannelMap &hit = argument.toMap();
    const std::optional<double> x = hit.value(u"x").toNumber();
    const std::optional<double> y = hit.value(u"y").toNumber();
    if (!x || !y)
        return;
    const std::optional<int> r = level(hit.value(u"r"));
    const std::optional<int> g = level(hit.value(u"g"));
    const std::optional<int> b = level(hit.value(u"b"));

    // Published before the tuning panel's drop: the panel shows the last candidate's colour while the user checks
    // shots, so its readout must follow the hits it asks for.
    LaserDetectionRuntime &laser = *m_services.laser;
    laser.setLastSample(LaserColorSample{r.value_or(0), g.value_or(0), b.value_or(0),
                                         hit.value(u"timestamp").toNumber().value_or(0)});
    if (m_laserTuningEntry)
        return;

    const QPointF cameraPoint(*x, *y);
    const std::optional<QPointF> scenePoint = CalibrationRuntime::mapCameraPointToScene(calibrationRun, cameraPoint);
    if (!scenePoint)
        return;

    const bool automaticModel = hit.value(u"automaticModel").toBool() == std::optional<bool>(true);
    const LaserDetectionSettings &profile = *laser.settings();
    SceneLightGuard &guard = m_services.lightGuard ? *m_services.lightGuard : SceneLightGuard::instance();
    const bool allowed = guard.allows(*scenePoint, automaticModel, b, g, r,
                                      static_cast<int>(std::lround(profile.sceneRedPixelLimit)));
    const double interval = automaticModel ? automaticModelIntervalMs : profile.debounceMs;
    const bool accepted = m_laserRefractoryGate.accept(allowed, guard.now(), interval);

    if (calibration.diagnostics().recordingDiagnostics()) {
        const QString reason = allowed ? (accepted ? QString() : QStringLiteral("debounce")) : guard.reason();
        const ChannelMap decision{
            {QStringLiteral("cameraX"), *x},
            {QStringLiteral("cameraY"), *y},
            {QStringLiteral("screenX"), scenePoint->x()},
            {QStringLiteral("screenY"), scenePoint->y()},
            {QStringLiteral("timestamp"), hit.value(u"timestamp")},
            {QStringLiteral("area"), hit.value(u"area")},
            {QStringLiteral("r"), hit.value(u"r")},
            {QStringLiteral("g"), hit.value(u"g")},
            {QStringLiteral("b"), hit.value(u"b")},
            {QStringLiteral("sceneAllows"), allowed},
            {QStringLiteral("sceneReference"), jsonToChannel(guard.sceneReferenceJson())},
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
        runDetached(send(m_services.camera.invoke, decision), QStringLiteral("recordDetectionDecision"));
    }

    if (!allowed) {
        calibration.diagnostics().setLastSpot(guard.reason());
        return;
    }
    if (!accepted)
        return;
    if (calibration.hitTest().acceptTestHit(cameraPoint))
        return;

    if (sceneShotHandler()) {
        std::optional<double> detectedAt;
        if (automaticModel) {
            const std::optional<double> sceneTimestamp = hit.value(u"sceneTimestamp").toNumber();
            if (sceneTimestamp && std::isfinite(*sceneTimestamp))
                detectedAt = sceneTimestamp;
        }
        deliverSceneShot(*scenePoint, detectedAt);
        return;
    }

    const std::optional<QPointF> stagePoint = calibrationRun.scenePoint(*scenePoint, m_view.stageKey);
    if (!stagePoint || m_view.showTrainingCenter || showAutoCalibrationPrompt() || m_view.panelOpen
        || !cameraCalibrationReady())
        return;
    if (!m_laserViews.pageOnTop || !m_laserViews.pageOnTop() || !m_laserViews.viewKeys)
        return;

    const QWidget *stage = m_laserViews.viewKeys->view(m_view.stageKey);
    const QWidget *control = m_laserViews.viewKeys->view(m_view.controlAreaKey);
    const TimerStartPhase phase = m_trainingStart ? m_trainingStart->phase() : TimerStartPhase::idle;
    const bool controlEnabled = phase != TimerStartPhase::voice && phase != TimerStartPhase::waiting
                                && phase != TimerStartPhase::signaling;
    QPointer<TrainerHomeState> self(this);
    if (m_laserControlGate.handle([self] { if (self) self->toggleTrainingByLaser(); }, control, controlEnabled,
                                  *stagePoint, stage))
        return;

    if (!stage || !stage->isVisible())
        return;
    const QSizeF size = stage->size();
    if (!(size.width() > 0 && size.height() > 0))
        return;
    if (stagePoint->y() * size.height() > size.height() - laserControlBarHeight)
        return;
    shootStageByLaser(*stagePoint, size);
}

} // namespace velkor
