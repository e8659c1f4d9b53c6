// The home screen's camera choices and the calibration reminder: the chosen camera and capture format, the request
// for camera access, and the reminder's cancel, start and switch.

#include "home/trainer_home_state.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_system_texts.h"
#include "calibration/laser_detection_runtime.h"
#include "home/home_calibration_dialog.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace velkor {

namespace {

int clampedIndex(int index, qsizetype count)
{
    return static_cast<int>(std::clamp<qsizetype>(index, 0, std::max<qsizetype>(0, count - 1)));
}

// The text of a failed call for the camera status line.
QString errorText(const std::exception &error)
{
    if (const auto *call = dynamic_cast<const MethodCallError *>(&error))
        return call->error().message.isEmpty() ? call->error().code : call->error().message;
    return QString::fromUtf8(error.what());
}

} // namespace

void TrainerHomeState::selectCamera(int index)
{
    m_services.laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    m_devices.cameraIndex = clampedIndex(index, m_devices.cameras.size());
    m_devices.cameraFormatIndex = 0;
    update();
    runDetached(configureLaserDetector(false), QStringLiteral("configureLaserDetector"));
}

void TrainerHomeState::selectCameraFormat(int index)
{
    m_services.laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    const QList<CameraDeviceInfo> &cameras = m_devices.cameras;
    const qsizetype formats =
        cameras.isEmpty() ? 0 : cameras[clampedIndex(m_devices.cameraIndex, cameras.size())].formats.size();
    m_devices.cameraFormatIndex = clampedIndex(index, formats);
    update();
    runDetached(configureLaserDetector(false), QStringLiteral("configureLaserDetector"));
}

QCoro::Task<> TrainerHomeState::requestCameraPermission()
{
    m_devices.cameraStatus = CameraSystemTexts::thisSystem().accessRequestStatus;
    update();
    QPointer<TrainerHomeState> self(this);
    std::optional<ChannelMap> reply;
    std::optional<QString> failure;
    try {
        reply = co_await invokeMap(QStringLiteral("requestPermission"));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self || !m_mounted)
        co_return;
    if (failure) {
        // The camera list stays as it was.
        m_devices.cameraStatus = QStringLiteral("brak dostępu do kamery: ") + *failure;
        update();
        co_return;
    }
    applyCameraResponse(reply.value_or(ChannelMap()));
}

void TrainerHomeState::dismissAutoCalibrationPrompt()
{
    m_view.calibrationPromptDismissed = true;
    m_run.status = QStringLiteral("gotowy");
    update();
    CalibrationRuntime::projection().setValue({});
}

void TrainerHomeState::startAutoCalibration()
{
    // The run ends here without a stop: an unstored run is kept as interrupted, and nothing pending starts again.
    interruptRun();
    m_run.running = false;
    m_run.liveStartedAt.reset();
    m_run.elapsedBefore = 0.0;
    m_view.calibrationPromptDismissed = true;
    update();
    if (OverlayHost *host = m_dialogHost ? m_dialogHost() : nullptr)
        showHomeCalibrationDialog(*host, *m_services.calibration);
}

void TrainerHomeState::setAutoCalibrationEnabled(bool enabled)
{
    m_view.calibrationPromptEnabled = enabled;
    m_view.calibrationPromptDismissed = false;
    if (!enabled)
        m_run.status = QStringLiteral("manualna kalibracja");
    update();
    if (!enabled)
        CalibrationRuntime::projection().setValue({});
}

} // namespace velkor
