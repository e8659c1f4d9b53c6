// The home screen's camera choices: the chosen camera and capture format, and the request for camera access.

#include "home/home_equipment.h"
#include "home/trainer_home_state.h"

#include "calibration/camera_system_texts.h"
#include "calibration/laser_detection_runtime.h"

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

void HomeEquipment::selectCamera(int index)
{
    m_shared.services.laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    m_devices.cameraIndex = clampedIndex(index, m_devices.cameras.size());
    m_devices.cameraFormatIndex = 0;
    update();
    runDetached(configureLaserDetector(false), QStringLiteral("configureLaserDetector"));
}

void HomeEquipment::selectCameraFormat(int index)
{
    m_shared.services.laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    const QList<CameraDeviceInfo> &cameras = m_devices.cameras;
    const qsizetype formats =
        cameras.isEmpty() ? 0 : cameras[clampedIndex(m_devices.cameraIndex, cameras.size())].formats.size();
    m_devices.cameraFormatIndex = clampedIndex(index, formats);
    update();
    runDetached(configureLaserDetector(false), QStringLiteral("configureLaserDetector"));
}

QCoro::Task<> HomeEquipment::requestCameraPermission()
{
    m_devices.cameraStatus = CameraSystemTexts::thisSystem().accessRequestStatus;
    update();
    QPointer<HomeEquipment> self(this);
    std::optional<ChannelMap> reply;
    std::optional<QString> failure;
    try {
        reply = co_await invokeMap(QStringLiteral("requestPermission"));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self || !m_shared.mounted)
        co_return;
    if (failure) {
        // The camera list stays as it was.
        m_devices.cameraStatus = QStringLiteral("brak dostępu do kamery: ") + *failure;
        update();
        co_return;
    }
    applyCameraResponse(reply.value_or(ChannelMap()));
}

} // namespace velkor
