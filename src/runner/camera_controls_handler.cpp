/*
 * Answers the channel's two camera methods, reading the controls and setting one. For each call
 * handle() checks the arguments, opens a session by device key and lets it go on return. Both
 * paths rest on readProperty(), which drops properties whose answers make no sense, and a
 * successful write ends by reading the controls again, so the caller gets the camera's state after
 * the change. Failures in arguments, device or value come back as successful replies holding ok =
 * false and a status text; an unknown method alone is reported as not implemented.
 */
#include "runner/camera_controls_handler.h"

#include <optional>

namespace velkor {

namespace {

namespace flag = cameraPropertyFlag;

bool isMode(const CameraControlSpec &row)
{
    return qstrcmp(row.kind, "mode") == 0;
}

bool isToggle(const CameraControlSpec &row)
{
    return qstrcmp(row.kind, "toggle") == 0;
}

// A mode or switch row needs both flags, as it could otherwise be turned one way and not back.
bool hasAutoAndManual(int caps)
{
    return (caps & flag::automatic) && (caps & flag::manual);
}

// Range and current value of a row's property, when both read and agree with each other.
struct PropertyReading {
    CameraPropertyRange range;
    CameraPropertyValue current;
};

// Gives nothing when the group is missing, a read fails or the numbers contradict each other, so
// callers can use the range without further checks.
std::optional<PropertyReading> readProperty(CameraPropertySession &session, const CameraControlSpec &row)
{
    if (!session.hasInterface(row.group))
        return std::nullopt;
    const auto range = session.range(row.group, row.property);
    const auto current = session.get(row.group, row.property);
    if (!range || !current)
        return std::nullopt;
    // A step below 1 would break the remainder test in writeCameraControl() (zero would divide by
    // zero), and a range with a single value leaves nothing to adjust.
    if (range->max <= range->min || range->step < 1 || current->value < range->min || current->value > range->max)
        return std::nullopt;
    return PropertyReading{*range, *current};
}

// Builds the map for one row. Mode and switch rows replace the camera's own range and value with
// small fixed numbers that stand for the automatic flag; writeCameraControl() turns the same
// numbers back into flags, so the two must change together.
ChannelMap controlMap(const CameraControlSpec &row, const CameraPropertyBackend &backend,
                      const PropertyReading &reading)
{
    std::int32_t min = reading.range.min;
    std::int32_t max = reading.range.max;
    std::int32_t step = reading.range.step;
    std::int32_t value = reading.current.value;
    const bool automatic = reading.current.flags & flag::automatic;
    QString kind = QString::fromUtf8(row.kind);
    ChannelList options;
    bool writable = true;
    if (isMode(row)) {
        // A mode row is sent as a two-way choice: 1 is manual, 2 is automatic, matching the option
        // values below.
        min = 1, max = 2, step = 1;
        value = automatic ? 2 : 1;
        kind = QStringLiteral("choice");
        options = {ChannelMap{{QStringLiteral("label"), QStringLiteral("Ręczna")}, {QStringLiteral("value"), 1}},
                   ChannelMap{{QStringLiteral("label"), QStringLiteral("Automatyczna")}, {QStringLiteral("value"), 2}}};
    } else if (isToggle(row)) {
        min = 0, max = 1, step = 1;
        value = automatic ? 1 : 0;
    } else {
        // A range property can be changed only while it is in manual mode and can be.
        writable = (reading.current.flags & reading.range.caps & flag::manual) != 0;
    }
    return ChannelMap{
        {QStringLiteral("geometry"), row.geometry},
        {QStringLiteral("id"), QString::fromUtf8(row.id)},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("label"), QString::fromUtf8(row.label)},
        {QStringLiteral("max"), max},
        {QStringLiteral("min"), min},
        {QStringLiteral("options"), options},
        {QStringLiteral("step"), step},
        {QStringLiteral("unit"), QString::fromStdString(backend.unitOf(row))},
        {QStringLiteral("value"), value},
        {QStringLiteral("writable"), writable},
    };
}

// Gives a pointer into the table, or null for an id that no row has.
const CameraControlSpec *findRow(const QString &id)
{
    for (const CameraControlSpec &row : cameraControlTable()) {
        if (id == QString::fromUtf8(row.id))
            return &row;
    }
    return nullptr;
}

} // namespace

ChannelMap cameraErrorResult(const QString &status)
{
    return ChannelMap{{QStringLiteral("ok"), false}, {QStringLiteral("status"), status}};
}

// An argument that does not read as a string becomes an empty one, which handle() then refuses
// when it is the device key.
QString readStringArgument(const ChannelMap &arguments, QStringView key)
{
    return arguments.value(key).toString().value_or(QString());
}

// Rows the camera cannot serve are left out without failing the call. With none left the answer
// still has ok = true, and the status text tells why the list is empty.
ChannelMap readCameraControls(CameraPropertySession &session, const CameraPropertyBackend &backend,
                              const QString &deviceKey)
{
    ChannelList controls;
    for (const CameraControlSpec &row : cameraControlTable()) {
        const auto reading = readProperty(session, row);
        if (!reading)
            continue;
        if ((isMode(row) || isToggle(row)) && !hasAutoAndManual(reading->range.caps))
            continue;
        controls.append(controlMap(row, backend, *reading));
    }
    const QString status = controls.isEmpty() ? cameraControlsText::noControls : QString();
    return ChannelMap{
        {QStringLiteral("controls"), controls},
        {QStringLiteral("deviceId"), deviceKey},
        {QStringLiteral("ok"), true},
        {QStringLiteral("status"), status},
    };
}

// Checks the request against a fresh reading of the camera instead of what the caller last saw,
// since the mode or value may have changed in between.
ChannelMap writeCameraControl(CameraPropertySession &session, const CameraPropertyBackend &backend,
                              const QString &deviceKey, const QString &controlId, std::int64_t value)
{
    const CameraControlSpec *row = findRow(controlId);
    if (!row)
        return cameraErrorResult(cameraControlsText::unavailable);
    const auto reading = readProperty(session, *row);
    if (!reading)
        return cameraErrorResult(cameraControlsText::unavailable);
    const CameraPropertyRange &range = reading->range;

    // Mode and switch rows send this value back unchanged along with the new flag; a range row
    // replaces it below.
    std::int32_t newValue = reading->current.value;
    int newFlags = 0;
    if (isMode(*row) || isToggle(*row)) {
        // Mode 2 and switch 1 mean automatic; the value itself stays as the camera has it.
        const std::int64_t automaticValue = isMode(*row) ? 2 : 1;
        const std::int64_t manualValue = isMode(*row) ? 1 : 0;
        if (!hasAutoAndManual(range.caps) || (value != automaticValue && value != manualValue))
            return cameraErrorResult(cameraControlsText::unavailable);
        newFlags = value == automaticValue ? flag::automatic : flag::manual;
    } else {
        // The same condition that controlMap() reports as writable: a property now in automatic
        // mode is refused, not switched to manual on the way.
        if (!(reading->current.flags & range.caps & flag::manual))
            return cameraErrorResult(cameraControlsText::unavailable);
        // The value must lie on a step counted from the minimum, not from zero: with min 5, max 25
        // and step 10, 15 passes (10 % 10 = 0) and 20 is refused (15 % 10 = 5). The sums are done
        // in 64 bits, so a huge request cannot overflow.
        if (value < range.min || value > range.max || (value - range.min) % range.step != 0)
            return cameraErrorResult(cameraControlsText::unavailable);
        // Fits in 32 bits, as it was just found to lie between two 32-bit bounds.
        newValue = static_cast<std::int32_t>(value);
        newFlags = flag::manual;
    }
    if (!session.set(row->group, row->property, newValue, newFlags))
        return cameraErrorResult(cameraControlsText::refused);
    return readCameraControls(session, backend, deviceKey);
}

CameraControlsHandler::CameraControlsHandler(std::shared_ptr<CameraPropertyBackend> backend)
    : m_backend(std::move(backend))
{
}

// The checks run from cheap to costly, and the camera is opened after the method and device key
// have passed. A missing value or unknown control id is therefore found with the session already
// open, and an unreadable camera is reported ahead of either.
ChannelReply CameraControlsHandler::handle(const MethodCall &call) const
{
    const bool read = call.method == u"getControls";
    if (!read && call.method != u"setControl")
        return ChannelReply::notImplemented();
    if (!call.arguments.isMap())
        return ChannelReply::success(cameraErrorResult(cameraControlsText::chooseCamera));
    const ChannelMap &arguments = call.arguments.toMap();
    const QString deviceKey = readStringArgument(arguments, u"deviceId");
    // An empty key never reaches the platform's device list.
    if (deviceKey.isEmpty() || !m_backend)
        return ChannelReply::success(cameraErrorResult(cameraControlsText::cannotRead));
    // Held for this call alone; its destructor releases the camera on whichever return is taken.
    const std::unique_ptr<CameraPropertySession> session = m_backend->open(deviceKey.toStdString());
    if (!session)
        return ChannelReply::success(cameraErrorResult(cameraControlsText::cannotRead));
    if (read)
        return ChannelReply::success(readCameraControls(*session, *m_backend, deviceKey));
    const auto value = arguments.value(u"value").toInt();
    if (!value)
        return ChannelReply::success(cameraErrorResult(cameraControlsText::invalidValue));
    const QString controlId = readStringArgument(arguments, u"controlId");
    return ChannelReply::success(writeCameraControl(*session, *m_backend, deviceKey, controlId, *value));
}

} // namespace velkor
