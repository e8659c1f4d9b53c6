/*
 * Turns clay settings into labels and JSON and reads them back. Names of modes and directions come
 * from two tables that serve both ways. Reading checks each field's type and range and throws a
 * FormatError with one common message at the first that fails, so a caller gets complete settings
 * or none.
 */
#include "clay_range/clay_settings.h"

#include "platform/number_format.h"

#include <array>
#include <optional>

namespace velkor {

namespace {

QString message()
{
    return QString::fromUtf8(ClaySettings::formatMessage);
}

// The order must match ClaySessionMode, since the enum's value is the index both when writing and
// when reading; a swapped entry would change the meaning of saved settings.
constexpr std::array<const char *, 3> modeNames{"targets", "shots", "time"};
// Bound to the order of ClayDirection in the same way.
constexpr std::array<const char *, 4> directionNames{"random", "left", "right", "away"};

template <typename Enum, std::size_t N>
Enum requireName(const Json &object, const char *key, const std::array<const char *, N> &names)
{
    const QString text = requireString(object, key, message());
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    }
    // The comparison is exact, so another spelling or letter case ends here too.
    throw FormatError(message());
}

double requireIn(const Json &object, const char *key, double minimum, double maximum)
{
    const double value = requireNumber(object, key, message());
    // Both bounds are allowed values: a speed of 0.6 or 1.6 passes.
    if (value < minimum || value > maximum)
        throw FormatError(message());
    return value;
}

} // namespace

QString claySessionModeName(ClaySessionMode mode)
{
    return QLatin1String(modeNames[static_cast<std::size_t>(mode)]);
}

QString clayDirectionName(ClayDirection direction)
{
    return QLatin1String(directionNames[static_cast<std::size_t>(direction)]);
}

QString ClaySettings::label() const
{
    switch (mode) {
    case ClaySessionMode::targets:
        return QString::number(count) + QStringLiteral(" rzutek");
    case ClaySessionMode::shots:
        return QString::number(count) + QStringLiteral(" strzałów");
    case ClaySessionMode::time:
        break;
    }
    // One decimal with a decimal comma: 1.5 minutes reads "1,5 min".
    return formatFixed(minutes, 1).replace(u'.', u',') + QStringLiteral(" min");
}

Json ClaySettings::toJson() const
{
    Json object = Json::object();
    object["mode"] = toUtf8(claySessionModeName(mode));
    object["count"] = static_cast<std::int64_t>(count);
    object["minutes"] = minutes;
    object["randomDelay"] = randomDelay;
    object["interval"] = interval;
    object["minInterval"] = minInterval;
    object["maxInterval"] = maxInterval;
    object["speed"] = speed;
    object["clayScale"] = clayScale;
    object["direction"] = toUtf8(clayDirectionName(direction));
    object["pairs"] = pairs;
    return object;
}

ClaySettings ClaySettings::fromJson(const Json &source)
{
    requireObject(source, message());
    // Works on a copy, so a missing or null clayScale can be filled with 1.0 without touching the
    // caller's JSON. A clayScale of the wrong type still fails below.
    Json object = source;
    if (const Json *scale = findMember(object, "clayScale"); scale == nullptr || scale->is_null())
        object["clayScale"] = 1.0;

    ClaySettings settings;
    settings.mode = requireName<ClaySessionMode>(object, "mode", modeNames);
    settings.direction = requireName<ClayDirection>(object, "direction", directionNames);
    // Checked as a 64-bit number before it is narrowed, so a huge count is refused rather than
    // wrapped into range.
    const std::int64_t count = requireInteger(object, "count", message());
    if (count < 1 || count > 1000)
        throw FormatError(message());
    settings.count = static_cast<int>(count);
    settings.minutes = requireIn(object, "minutes", 0.1, 180);
    settings.interval = requireIn(object, "interval", 0.4, 30);
    settings.minInterval = requireIn(object, "minInterval", 0.4, 30);
    settings.maxInterval = requireIn(object, "maxInterval", 0.4, 30);
    settings.speed = requireIn(object, "speed", 0.6, 1.6);
    settings.clayScale = requireIn(object, "clayScale", 0.5, 2.0);
    // Equal bounds pass and make the random delay a fixed one.
    if (settings.minInterval > settings.maxInterval)
        throw FormatError(message());
    settings.pairs = requireBool(object, "pairs", message());
    settings.randomDelay = requireBool(object, "randomDelay", message());
    return settings;
}

} // namespace velkor
