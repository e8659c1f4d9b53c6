#pragma once

// The cameras and displays the camera service listed last, the chosen camera and format, their status lines, and
// the projection geometry of the room.

#include "calibration/camera_device_info.h"

#include <QList>
#include <QString>

namespace velkor {

struct HomeDevices {
    QList<CameraDeviceInfo> cameras;
    QList<DisplayDeviceInfo> displays;
    int cameraIndex = 0;
    int cameraFormatIndex = 0;
    QString cameraPermission = QStringLiteral("unknown");
    QString cameraStatus = QStringLiteral("sprawdzanie kamer");
    QString displayStatus = QStringLiteral("sprawdzanie ekranów");
    // Replaced from the projection geometry file when the state starts.
    double screenDiagonalInches = 100.0;
    double shooterDistanceMeters = 5.0;
};

} // namespace velkor
