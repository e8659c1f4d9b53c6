// The home state's cameras and displays: the listings, the camera status line, the detector configuration sent to
// the camera service, and the calibration reminder that depends on them.

#include "home/home_equipment.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "platform/number_format.h"
#include "stages/stage_builder_rules.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace velkor {

namespace {

// Lists displays and cameras through the camera service's asynchronous calls, keeps the results in
// m_devices and sends the detector its configuration. Start-up runs as a chain:
// initializeLaserAndCamera loads the calibration run, activates the scene's tuning and lists the
// cameras; applyCameraResponse then settles the selection and starts configureLaserDetector, whose
// reply connects or disconnects the hardware controller. A change of the laser settings enters at
// that last step. Display listings, camera listings and configurations each have their own ticket
// sequence, so a reply overtaken by a newer request of its kind is dropped.
Q_LOGGING_CATEGORY(lcHomeDevices, "velkor.home.devices")

const QString notRunningReason = QStringLiteral("Wybrana kamera nie jest uruchomiona.");

// The map elements of `list` read by `read`; other elements, and maps that do not read, are skipped.
template <typename Record, typename Read>
QList<Record> readRecords(const ChannelValue &list, Read read, const char *what)
{
    QList<Record> records;
    if (!list.isList())
        return records;
    for (const ChannelValue &element : list.toList()) {
        if (!element.isMap())
            continue;
        // The try stands inside the loop so that one bad record costs only itself: of three maps
        // whose second one throws, the first and third are returned in their order. An index into
        // the result is therefore not always the position in the reply.
        try {
            records.append(read(element.toMap()));
        } catch (const std::exception &error) {
            qCWarning(lcHomeDevices) << "skipped a listed" << what << "that does not read:" << error.what();
        }
    }
    return records;
}

qint64 rounded(double value)
{
    return static_cast<qint64>(roundToInteger(value));
}

// The arguments of "configureLaserDetector", keys in the order the camera service documents them.
ChannelMap detectorArguments(const CameraDeviceInfo &camera, const std::optional<CameraFormatInfo> &format,
                             const LaserDetectionSettings &settings, double filterStrength, bool restart)
{
    ChannelMap arguments;
    arguments.insert(QStringLiteral("deviceId"), camera.id);
    arguments.insert(QStringLiteral("deviceName"), camera.name);
    arguments.insert(QStringLiteral("restart"), restart);
    // Without a format the three keys are left out altogether, not sent as zeros.
    if (format) {
        arguments.insert(QStringLiteral("width"), static_cast<qint64>(format->width));
        arguments.insert(QStringLiteral("height"), static_cast<qint64>(format->height));
        arguments.insert(QStringLiteral("fps"), static_cast<qint64>(format->maxFps));
    }
    arguments.insert(QStringLiteral("redThreshold"), rounded(settings.redThreshold));
    arguments.insert(QStringLiteral("sensitivity"), rounded(settings.sensitivity));
    arguments.insert(QStringLiteral("brightRiseMinimum"), rounded(settings.brightRiseMinimum));
    arguments.insert(QStringLiteral("brightChromaRiseMinimum"), rounded(settings.brightChromaRiseMinimum));
    arguments.insert(QStringLiteral("minArea"), rounded(settings.minArea));
    arguments.insert(QStringLiteral("maxArea"), rounded(settings.maxArea));
    arguments.insert(QStringLiteral("debounceMs"), rounded(settings.debounceMs));
    // Goes out as a double, unlike the rounded values above, so its fraction reaches the service.
    arguments.insert(QStringLiteral("filterStrength"), filterStrength);
    return arguments;
}

} // namespace

HomeEquipment::HomeEquipment(HomeShared &shared)
    : HomeConcern(shared)
{
}

// The flag limits the clean-up to a state that did install a handler; one that never did leaves
// the service's current handler in place.
HomeEquipment::~HomeEquipment()
{
    // The camera service outlives every screen: an event must not find a handler of a state that is gone.
    if (m_handlerInstalled && services().camera.installHandler)
        services().camera.installHandler({});
}

void HomeEquipment::readProjectionGeometry()
{
    const ProjectionGeometrySettings geometry = projectionGeometryStore().loadNow();
    m_devices.screenDiagonalInches = geometry.screenDiagonalInches;
    m_devices.shooterDistanceMeters = geometry.shooterDistanceMeters;
}

ProjectionGeometryStore HomeEquipment::projectionGeometryStore()
{
    return ProjectionGeometryStore::local();
}

void HomeEquipment::installCameraHandler()
{
    if (!services().camera.installHandler)
        return;
    // The service keeps this lambda for as long as it likes. The QPointer turns null when the
    // object is destroyed, so a late event ends at the check and does not reach a dangling this.
    QPointer<HomeEquipment> self(this);
    services().camera.installHandler([self](const MethodCall &call) {
        if (self)
            self->handleCameraMethodCall(call);
    });
    m_handlerInstalled = true;
}

void HomeEquipment::listen()
{
    CameraCalibration &calibration = *services().calibration;
    const auto calibrationChanged = [this] { update(); };
    // The connections are kept so that stopListening can cut exactly these. Assigning a new list
    // forgets the old handles without disconnecting them, so stopListening has to come before
    // another listen, or slots would run twice per signal.
    m_listeners = {
        connect(services().laser, &LaserDetectionRuntime::settingsChanged, this,
                &HomeEquipment::onLaserSettingsChanged),
        // The home screen shows the run's state (mapping, status, calibrating), the hit test and the projection
        // palette; the detector's once-a-second diagnostics wake only the views that show them.
        connect(&calibration.run(), &CalibrationRun::changed, this, calibrationChanged),
        connect(&calibration.hitTest(), &CalibrationHitTest::changed, this, calibrationChanged),
        connect(&calibration.visuals(), &SceneVisualValues::changed, this, calibrationChanged),
    };
}

void HomeEquipment::stopListening()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_listeners))
        disconnect(connection);
    m_listeners.clear();
}

void HomeEquipment::onLaserSettingsChanged()
{
    // Every change of the detection profile reaches the camera service, without restarting the capture.
    runDetached(configureLaserDetector(), QStringLiteral("configureLaserDetector"));
}

// Picks the text the user sees behind a status prefix. A MethodCallError with an empty message
// falls back to its code, so a code "busy" without a message reads "busy"; other exceptions give
// their what() text.
QString HomeEquipment::failureText(const std::exception &error)
{
    if (const auto *call = dynamic_cast<const MethodCallError *>(&error))
        return call->error().message.isEmpty() ? call->error().code : call->error().message;
    return QString::fromUtf8(error.what());
}

// Sorts the reply into three cases: null becomes nullopt, a map is returned, and anything else is
// thrown as a MethodCallError, so callers handle a malformed answer in the same catch as a failed
// call. The parameters are taken by value because the coroutine's frame must own them across the
// wait; method is still needed afterwards for the error text.
QCoro::Task<std::optional<ChannelMap>> HomeEquipment::invokeMap(QString method, ChannelValue arguments) const
{
    // A copy: the call may outlive the state.
    const HomeCameraPort::Invoke invoke = services().camera.invoke;
    const ChannelValue result = co_await invoke(method, std::move(arguments));
    if (result.isNull())
        co_return std::nullopt;
    if (!result.isMap())
        throw MethodCallError(ChannelError(QStringLiteral("error"), method + QStringLiteral(" did not answer a map")));
    co_return result.toMap();
}

QCoro::Task<> HomeEquipment::refreshDisplayDevices()
{
    // Taken before the request goes out. When two refreshes overlap, only the later one may write
    // to m_devices, whichever reply comes first.
    const FlowTicket ticket = m_displayListings.start(this);
    // The outcome is gathered in locals and applied after the try block, so the single check below
    // stands before every change, whether the call succeeded, failed or is not implemented.
    std::optional<ChannelMap> reply;
    std::optional<QString> failure;
    bool missing = false;
    try {
        reply = co_await invokeMap(QStringLiteral("listDisplays"));
    } catch (const MethodNotImplemented &) {
        missing = true;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!ticket.isCurrent() || !mounted())
        co_return;
    if (missing) {
        m_devices.displays.clear();
        m_devices.displayStatus = QStringLiteral("wykrywanie ekranów niedostępne");
    } else if (failure) {
        m_devices.displayStatus = QStringLiteral("błąd ekranów: ") + *failure; // the list stays
    } else {
        // A null reply counts as a listing without displays: readRecords returns an empty list for
        // a value that is not a list, and the status ends in 0.
        const ChannelValue displays = reply ? reply->value(u"displays") : ChannelValue();
        m_devices.displays = readRecords<DisplayDeviceInfo>(displays, &DisplayDeviceInfo::fromPlatformMap, "display");
        m_devices.displayStatus = QStringLiteral("Wykryte ekrany: %1").arg(m_devices.displays.size());
    }
    update();
}

QCoro::Task<> HomeEquipment::initializeLaserAndCamera(std::function<QString()> sceneKeyNow)
{
    QPointer<HomeEquipment> self(this);
    CameraCalibration *calibration = services().calibration;
    // The run is loaded before the cameras are listed, because the listing leads to
    // configureLaserDetector, which calls selectDevice on this run. The object may be destroyed
    // during any of these waits, hence the checks of self before members are used again.
    co_await calibration->run().load();
    if (!self)
        co_return;
    const auto activate = services().activateLaserTuning;
    if (activate) {
        try {
            // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
            std::optional<QString> sceneKey = sceneKeyNow();
            co_await activate(std::move(sceneKey));
        } catch (const std::exception &error) {
            // The scene's visual values or camera properties did not come back; the cameras are listed anyway,
            // since without them there is no laser at all.
            qCWarning(lcHomeDevices) << "laser tuning of the home scene not activated:" << error.what();
        }
    }
    if (!self || !mounted())
        co_return;
    co_await refreshCameraDevices();
}

QCoro::Task<> HomeEquipment::refreshCameraDevices()
{
    // Shown at once, before the request, so the line reads as searching until the newest listing
    // has answered.
    m_devices.cameraStatus = QStringLiteral("wyszukiwanie kamer");
    update();
    const FlowTicket ticket = m_cameraListings.start(this);
    std::optional<ChannelMap> reply;
    std::optional<QString> failure;
    bool missing = false;
    try {
        reply = co_await invokeMap(QStringLiteral("listDevices"));
    } catch (const MethodNotImplemented &) {
        missing = true;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!ticket.isCurrent() || !mounted())
        co_return; // a newer listing was asked for: its reply is the one that counts
    if (missing) {
        m_devices.cameras.clear();
        m_devices.cameraPermission = QStringLiteral("unavailable");
        m_devices.cameraStatus = QStringLiteral("most kamery niedostępny");
        update();
    } else if (failure) {
        // The permission and the indices stay as they were. With the list empty, the next listing
        // has no chosen id to look for, and the kept cameraIndex, clamped to the new list,
        // decides.
        m_devices.cameras.clear();
        m_devices.cameraStatus = QStringLiteral("błąd kamery: ") + *failure;
        update();
    } else {
        // A null reply is treated as an empty map: no cameras, the permission "unknown", and a
        // status line that says so.
        applyCameraResponse(reply.value_or(ChannelMap()));
    }
}

void HomeEquipment::applyCameraResponse(const ChannelMap &reply)
{
    if (!mounted())
        return;
    const QList<CameraDeviceInfo> devices =
        readRecords<CameraDeviceInfo>(reply.value(u"devices"), &CameraDeviceInfo::fromPlatformMap, "camera");
    const QString permission = reply.value(u"permission").toString().value_or(QStringLiteral("unknown"));

    // The chosen camera stays chosen wherever it now is in the list.
    const QList<CameraDeviceInfo> &previous = m_devices.cameras;
    std::optional<int> previousPosition;
    if (!previous.isEmpty()) {
        const QString &chosenId = previous[clampedListIndex(m_devices.cameraIndex, previous.size())].id;
        // Matches by id since positions shift between listings. With "b" chosen in [a, b], a new
        // list [b, c] gives position 0. If the new list is [a, c], nothing matches and the old
        // index 1 now selects c.
        for (qsizetype i = 0; i < devices.size(); ++i) {
            if (devices[i].id == chosenId) {
                previousPosition = static_cast<int>(i);
                break;
            }
        }
    }

    // The search has to be finished by here: previous and chosenId refer to the list that this
    // assignment replaces.
    m_devices.cameras = devices;
    m_devices.cameraPermission = permission;
    if (previousPosition)
        m_devices.cameraIndex = *previousPosition;
    m_devices.cameraIndex = clampedListIndex(m_devices.cameraIndex, devices.size());
    const qsizetype formatCount = devices.isEmpty() ? 0 : devices[m_devices.cameraIndex].formats.size();
    // The format is carried over by position only, so after a change of camera the same index can
    // stand for another format. It is clamped against the formats of the camera settled just
    // above, which is why the camera index comes first.
    m_devices.cameraFormatIndex = clampedListIndex(m_devices.cameraFormatIndex, formatCount);
    m_devices.cameraStatus = cameraStatusLabel(permission, devices.size());
    update();

    // Runs for an empty or unauthorized listing too, since configureLaserDetector is what then
    // disconnects the hardware controller. Unlike a change of settings, a new listing asks for a
    // restart.
    runDetached(configureLaserDetector(true), QStringLiteral("configureLaserDetector"));
}

QString HomeEquipment::cameraStatusLabel(const QString &permission, qsizetype count)
{
    if (permission == u"authorized")
        return count > 0 ? QStringLiteral("%1 kamera/y wykryte").arg(count) : QStringLiteral("brak wykrytej kamery");
    if (permission == u"notDetermined")
        return QStringLiteral("wymagana zgoda macOS");
    if (permission == u"denied")
        return QStringLiteral("odmowa dostępu w macOS");
    if (permission == u"restricted")
        return QStringLiteral("kamera ograniczona przez system");
    if (permission == u"unavailable")
        return QStringLiteral("most kamery niedostępny");
    // A permission word not handled above is shown as it came, so "unknown" gives "status kamery:
    // unknown".
    return QStringLiteral("status kamery: ") + permission;
}

QCoro::Task<> HomeEquipment::configureLaserDetector(bool restart)
{
    CameraHardwareController *hardware = services().hardware;
    if (m_devices.cameraPermission != u"authorized" || m_devices.cameras.isEmpty()) {
        // A configuration still on its way was for a camera that is no longer offered.
        m_configurations.next();
        hardware->disconnect();
        co_return;
    }
    const LaserDetectionSettingsPtr settings = services().laser->settings();
    // A copy, not a reference: a new listing can replace m_devices.cameras during the wait below,
    // and the id and name are needed after it.
    const CameraDeviceInfo camera =
        m_devices.cameras[clampedListIndex(m_devices.cameraIndex, m_devices.cameras.size())];
    std::optional<CameraFormatInfo> format;
    if (!camera.formats.isEmpty())
        format = camera.formats[clampedListIndex(m_devices.cameraFormatIndex, camera.formats.size())];

    // A different camera drops an active calibration; the controller forgets the old camera's properties.
    services().calibration->run().selectDevice(camera.id);
    hardware->preparingCamera(camera.id, camera.name);

    // Built before the wait, so the request holds the settings and filter strength of this moment;
    // a later change of settings sends a configuration of its own. A null settings pointer sends
    // the default settings.
    const ChannelMap arguments = detectorArguments(camera, format, settings ? *settings : LaserDetectionSettings(),
                                                   services().calibration->visuals().filterStrength(), restart);
    // Shares its sequence with the next() call in the early exit above, so losing the camera or
    // its permission also makes a pending reply stale.
    const FlowTicket ticket = m_configurations.start(this);
    std::optional<ChannelMap> reply;
    std::optional<QString> failure;
    bool missing = false;
    try {
        reply = co_await invokeMap(QStringLiteral("configureLaserDetector"), arguments);
    } catch (const MethodNotImplemented &) {
        missing = true;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    // A newer configuration decides the camera's state; this reply is about one the user has left.
    if (!ticket.isCurrent())
        co_return;
    if (missing) {
        hardware->disconnect(camera.id);
        co_return;
    }
    if (failure) {
        // Done even when the screen is no longer mounted, because the controller must not go on
        // treating this camera as being prepared. Only the status text depends on mounted().
        hardware->disconnect(camera.id, notRunningReason);
        if (mounted()) {
            m_devices.cameraStatus = QStringLiteral("detektor nieaktywny: ") + *failure;
            update();
        }
        co_return;
    }
    if (!mounted() || !reply)
        co_return;
    m_devices.cameraStatus = reply->value(u"status").toString().value_or(QStringLiteral("Brak statusu kamery"));
    update();
    // Only an explicit true connects the controller; a "running" that is absent or not a boolean
    // counts as false. The status is published first, so it shows while connect is still being
    // awaited.
    if (reply->value(u"running").toBool().value_or(false))
        co_await hardware->connect(camera.id, camera.name, restart);
    else
        hardware->disconnect(camera.id, notRunningReason);
}

bool HomeEquipment::cameraCalibrationReady() const
{
    const CalibrationRun &run = services().calibration->run();
    // Either source is enough: a homography with all nine numbers of its 3x3 matrix, or a mapping
    // held by the run. A homography of any other size, an empty one included, does not count.
    return CalibrationRuntime::activeHomography(run).size() == 9 || run.mapping().has_value();
}

} // namespace velkor
