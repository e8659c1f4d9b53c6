/*
 * Answers the laser road's questions by reading a CalibrationRun, without keeping any calibration
 * state here. The overloads without a run argument forward to the program's CameraCalibration
 * instance, while the others work on the run they are given. The projection notifier is separate,
 * process-wide state.
 */
#include "calibration/calibration_runtime.h"

#include "calibration/camera_calibration.h"

namespace velkor {

void CalibrationProjectionNotifier::setValue(const CalibrationProjectionState &value)
{
    if (value == m_value)
        return;
    // Stored before the signal, so a slot that calls value() already reads the new state.
    m_value = value;
    emit changed();
}

std::vector<double> CalibrationRuntime::activeHomography()
{
    return activeHomography(CameraCalibration::instance().run());
}

std::vector<double> CalibrationRuntime::activeHomography(const CalibrationRun &calibration)
{
    if (!calibration.mapping())
        return {};
    return calibration.mapping()->h();
}

std::optional<QPointF> CalibrationRuntime::mapCameraPointToScene(QPointF cameraPoint)
{
    return mapCameraPointToScene(CameraCalibration::instance().run(), cameraPoint);
}

std::optional<QPointF> CalibrationRuntime::mapCameraPointToScene(const CalibrationRun &calibration, QPointF cameraPoint)
{
    // Hits seen while markers are on show are marker reflections, not shots.
    if (calibration.calibrating())
        return std::nullopt;
    return calibration.map(cameraPoint);
}

CalibrationProjectionNotifier &CalibrationRuntime::projection()
{
    static CalibrationProjectionNotifier *notifier = new CalibrationProjectionNotifier();
    return *notifier;
}

} // namespace velkor
