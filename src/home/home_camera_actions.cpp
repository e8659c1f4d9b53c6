// The home screen's camera choices: the chosen camera and capture format, and the request for camera access.

#include "home/home_equipment.h"
#include "home/home_equipment.h"

#include "calibration/camera_system_texts.h"
#include "calibration/laser_detection_runtime.h"
#include "stages/stage_builder_rules.h"

#include <QPointer>

#include <exception>

namespace velkor {

void HomeEquipment::selectCamera(int index)
{
    services().laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    m_devices.cameraIndex = clampedListIndex(index, m_devices.cameras.size());
    // A format index counts within one camera's list: index 3 kept from a camera with five formats
    // would point past the end for a camera with two.
    m_devices.cameraFormatIndex = 0;
    update();
    runDetached(configureLaserDetector(false), QStringLiteral("configureLaserDetector"));
}

void HomeEquipment::selectCameraFormat(int index)
{
    services().laser->setCameraFrameRate(LaserDetectionRuntime::waitingForFramesText());
    const QList<CameraDeviceInfo> &cameras = m_devices.cameras;
    // The stored camera index is clamped again before it subscripts the list, and an empty list is
    // not subscripted at all: it counts as 0 formats.
    const qsizetype formats =
        cameras.isEmpty() ? 0 : cameras[clampedListIndex(m_devices.cameraIndex, cameras.size())].formats.size();
    m_devices.cameraFormatIndex = clampedListIndex(index, formats);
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
        // Only the text is kept here, so that the one check after the wait covers success and
        // failure alike.
        failure = failureText(error);
    }
    // The wait can outlast this object, so the pointer is tested first: mounted() reads a member.
    if (!self || !mounted())
        co_return;
    if (failure) {
        // The camera list stays as it was.
        m_devices.cameraStatus = QStringLiteral("brak dostępu do kamery: ") + *failure;
        update();
        co_return;
    }
    // A reply without a map goes on as an empty one, through the same path.
    applyCameraResponse(reply.value_or(ChannelMap()));
}

} // namespace velkor
