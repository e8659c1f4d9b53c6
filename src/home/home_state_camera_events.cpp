// The receiver of the camera service's events on the home screen.

#include "home/home_equipment.h"

#include "calibration/camera_calibration.h"
#include "calibration/laser_detection_runtime.h"

namespace velkor {

// Routes each call from the camera service by its method name to the calibration diagnostics, the
// calibration run or the camera status line. An unknown name, or an argument of a type the branch
// does not expect, is passed over without an error.
void HomeEquipment::handleCameraMethodCall(const MethodCall &call)
{
    const ChannelValue &argument = call.arguments;
    CameraCalibration &calibration = *services().calibration;
    if (call.method == u"cameraFrameRate") {
        if (!argument.isMap())
            return;
        const ChannelMap &health = argument.toMap();
        calibration.diagnostics().updateCaptureHealth(health);
        const std::optional<double> fps = health.value(u"fps").toNumber();
        const std::optional<qint64> width = health.value(u"width").toInt();
        const std::optional<qint64> height = health.value(u"height").toInt();
        // The diagnostics have already taken the map, so a report without one of the three
        // numbers, or one that lands while unmounted, only leaves the status line as it was.
        if (!mounted() || !fps || !width || !height)
            return;
        const QString text =
            LaserDetectionRuntime::frameRateText(*fps, static_cast<int>(*width), static_cast<int>(*height));
        services().laser->setCameraFrameRate(text);
        m_devices.cameraStatus = text;
        emit cameraStatusChanged();
    } else if (call.method == u"laserDiagnostics") {
        if (argument.isMap())
            calibration.diagnostics().updateLaserDiagnostics(argument.toMap());
    } else if (call.method == u"calibrationProgress") {
        if (argument.isMap())
            calibration.run().updateDetectionProgress(argument.toMap());
    } else if (call.method == u"calibrationInvalidated") {
        // Null means that no reason was given, so a default text stands in. An argument that is
        // neither null nor a string leaves the calibration alone.
        if (argument.isNull())
            calibration.run().invalidate(QStringLiteral("Powtórz kalibrację."));
        else if (argument.isString())
            calibration.run().invalidate(*argument.toString());
    }
}

} // namespace velkor
