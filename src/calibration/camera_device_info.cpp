/*
 * Turns the camera service's loosely typed replies into plain structs. Each struct's reader pulls
 * its fields through small helpers that tell three cases apart: a missing or null value gives
 * nothing, so the reader's default applies; a fitting value is returned; another kind throws an
 * error naming the key. The device reader also runs the format reader on the maps in its list, so
 * one malformed format fails the whole device.
 */
#include "calibration/camera_device_info.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace velkor {

namespace {

// Being noreturn, it lets the callers carry on below as if the value had been checked.
[[noreturn]] void wrongKind(QStringView key, const char *expected)
{
    throw CameraReplyError(QStringLiteral("camera reply: \"%1\" is not %2").arg(key, QLatin1String(expected)).toStdString());
}

// An empty text counts as present, so it is kept and does not trigger the default.
std::optional<QString> textField(const ChannelMap &map, QStringView key)
{
    const ChannelValue &value = map.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongKind(key, "text");
    return value.toString();
}

// NaN is refused here, but infinities pass; intField() brings those into range.
std::optional<double> numberField(const ChannelMap &map, QStringView key)
{
    const ChannelValue &value = map.value(key);
    if (value.isNull())
        return std::nullopt;
    const std::optional<double> number = value.toNumber();
    if (!number || std::isnan(*number))
        wrongKind(key, "a number");
    return number;
}

// 29.97 becomes 29 and -1.5 becomes -1. The clamp comes before the cast because casting a real
// outside int's range is undefined; 1e12 gives INT_MAX.
int intField(const ChannelMap &map, QStringView key, int fallback)
{
    const std::optional<double> number = numberField(map, key);
    if (!number)
        return fallback;
    return static_cast<int>(std::clamp(std::trunc(*number), double(INT_MIN), double(INT_MAX)));
}

// The text of any value, for the fallback camera name built from "index".
QString valueText(const ChannelValue &value)
{
    if (const auto whole = value.toInt())
        return QString::number(*whole);
    // A whole real below 1e15 keeps one decimal, so 2 reads "2.0". Others get 17 digits, enough to
    // restore the exact value.
    if (const auto real = value.toDouble())
        return std::trunc(*real) == *real && std::abs(*real) < 1e15 ? QString::number(*real, 'f', 1)
                                                                    : QString::number(*real, 'g', 17);
    if (const auto text = value.toString())
        return *text;
    if (const auto flag = value.toBool())
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

CameraFormatInfo CameraFormatInfo::fromPlatformMap(const ChannelMap &map)
{
    CameraFormatInfo format;
    format.width = intField(map, u"width", 0);
    format.height = intField(map, u"height", 0);
    format.maxFps = intField(map, u"maxFps", 0);
    // Width, height and rate must be read first, as the default label is built from them:
    // "1920x1080 @ 30 fps".
    format.label = textField(map, u"label")
                       .value_or(QStringLiteral("%1x%2 @ %3 fps").arg(format.width).arg(format.height).arg(format.maxFps));
    return format;
}

CameraDeviceInfo CameraDeviceInfo::fromPlatformMap(const ChannelMap &map)
{
    CameraDeviceInfo device;
    device.id = textField(map, u"id").value_or(QString());
    device.name = textField(map, u"name").value_or(QStringLiteral("Kamera ") + valueText(map.value(u"index")));
    device.deviceType = textField(map, u"deviceType").value_or(QStringLiteral("nieznany typ"));
    device.position = textField(map, u"position").value_or(QStringLiteral("unknown"));
    device.modelId = textField(map, u"modelId").value_or(QStringLiteral("unknown"));
    const ChannelValue &formats = map.value(u"formats");
    if (!formats.isNull()) {
        if (!formats.isList())
            wrongKind(u"formats", "a list");
        // Entries that are not maps are skipped.
        for (const ChannelValue &entry : formats.toList())
            if (entry.isMap())
                device.formats.append(CameraFormatInfo::fromPlatformMap(entry.toMap()));
    }
    return device;
}

DisplayDeviceInfo DisplayDeviceInfo::fromPlatformMap(const ChannelMap &map)
{
    DisplayDeviceInfo display;
    display.index = intField(map, u"index", 0);
    display.width = intField(map, u"width", 0);
    display.height = intField(map, u"height", 0);
    display.scale = numberField(map, u"scale").value_or(1.0);
    // No wrongKind() here: a value that yields no bool leaves the display non-primary.
    display.primary = map.value(u"primary").toBool().value_or(false);
    return display;
}

} // namespace velkor
