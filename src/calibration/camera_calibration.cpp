/*
 * Builds the calibration parts and wires them together around one run. An empty camera or view
 * lookup passed to the constructor is replaced by a forwarder to the process-wide one, and signals
 * then carry run starts, dropped calibrations and visual value failures between the parts.
 */
#include "calibration/camera_calibration.h"

#include "calibration/platform_camera_channel.h"
#include "platform/time_format.h"

#include <QObject>

namespace velkor {

CameraCalibration &CameraCalibration::instance()
{
    static CameraCalibration *controller = new CameraCalibration(); // lives as long as the process
    return *controller;
}

CameraCalibration::CameraMethod &CameraCalibration::platformChannel()
{
    static CameraMethod channel = [](QString method, ChannelValue arguments) {
        return PlatformCameraChannel::instance().invokeMethod(std::move(method), std::move(arguments));
    };
    return channel;
}

ViewRectLookup &CameraCalibration::programViews()
{
    static ViewRectLookup views;
    return views;
}

namespace {

CameraCalibration::CameraMethod cameraOrPlatform(CameraCalibration::CameraMethod camera)
{
    if (camera)
        return camera;
    // Looks the channel up on every call, so a replacement assigned through platformChannel() also
    // reaches objects built earlier.
    return [](QString method, ChannelValue arguments) {
        return CameraCalibration::platformChannel()(std::move(method), std::move(arguments));
    };
}

ViewRectLookup viewsOrProgram(ViewRectLookup views)
{
    if (views)
        return views;
    return [](const QString &key) -> std::optional<QRectF> {
        const ViewRectLookup &program = CameraCalibration::programViews();
        // An unset lookup gives the same answer as an unknown view; calling an empty std::function
        // would throw.
        return program ? program(key) : std::nullopt;
    };
}

} // namespace

// The camera is copied, not moved, because three members each need it.
CameraCalibration::CameraCalibration(CameraMethod camera, ViewRectLookup views)
    : m_visuals(cameraOrPlatform(camera)),
      m_run(cameraOrPlatform(camera), viewsOrProgram(std::move(views)), currentMicrosecondsSinceEpoch, m_visuals),
      m_diagnostics(cameraOrPlatform(camera), currentMicrosecondsSinceEpoch, m_run),
      m_hitTest(m_run, m_diagnostics)
{
    QObject::connect(&m_run, &CalibrationRun::runStarted, &m_hitTest, &CalibrationHitTest::stop);
    QObject::connect(&m_run, &CalibrationRun::calibrationDropped, &m_hitTest, &CalibrationHitTest::stop);
    QObject::connect(&m_run, &CalibrationRun::calibrationDropped, &m_diagnostics,
                     &CalibrationDiagnostics::clearLighting);
    QObject::connect(&m_visuals, &SceneVisualValues::failed, &m_run, &CalibrationRun::showStatus);
}

CameraCalibration::~CameraCalibration() = default;

void CameraCalibration::setClock(Clock clock)
{
    if (!clock)
        clock = currentMicrosecondsSinceEpoch;
    // The run gets a copy first; moving the clock before this would leave the run without a
    // dependable one.
    m_run.setClock(clock);
    m_diagnostics.setClock(std::move(clock));
}

} // namespace velkor
