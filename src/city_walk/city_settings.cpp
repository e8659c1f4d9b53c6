/*
 * Turns the session settings into a short caption, and into JSON and back. toJson and fromJson
 * share the three keys and the two mode words, so a record written by one can be read by the
 * other. Each check in fromJson is given the same message, whichever field it concerns.
 */
#include "city_walk/city_settings.h"

#include "platform/number_format.h"

#include <cmath>

namespace velkor {

namespace {

QString message()
{
    return QString::fromUtf8(CitySessionSettings::formatMessage);
}

} // namespace

QString citySessionModeName(CitySessionMode mode)
{
    return mode == CitySessionMode::shots ? QStringLiteral("shots") : QStringLiteral("time");
}

QString CitySessionSettings::label() const
{
    if (mode == CitySessionMode::shots)
        return QString::number(shots) + QStringLiteral(" strzałów");
    // 3.0 equals its floor and gets no decimals; 0.1 does not (its floor is 0), so it gets two and
    // reads "0,10 min".
    const bool whole = minutes == std::floor(minutes);
    return formatFixed(minutes, whole ? 0 : 2).replace(u'.', u',') + QStringLiteral(" min");
}

Json CitySessionSettings::toJson() const
{
    Json object = Json::object();
    object["mode"] = toUtf8(citySessionModeName(mode));
    object["shots"] = static_cast<std::int64_t>(shots);
    object["minutes"] = minutes;
    return object;
}

CitySessionSettings CitySessionSettings::fromJson(const Json &object)
{
    requireObject(object, message());
    CitySessionSettings settings;
    const QString mode = requireString(object, "mode", message());
    if (mode == QLatin1String("shots"))
        settings.mode = CitySessionMode::shots;
    else if (mode == QLatin1String("time"))
        settings.mode = CitySessionMode::time;
    else
        throw FormatError(message());
    const std::int64_t shots = requireInteger(object, "shots", message());
    // Checked while still 64 bits wide, so the cast to int below cannot wrap a huge number into
    // the range.
    if (shots < minimumShots || shots > maximumShots)
        throw FormatError(message());
    settings.shots = static_cast<int>(shots);
    const double minutes = requireNumber(object, "minutes", message());
    // Negating the in-range test also refuses a NaN, for which both comparisons are false.
    if (!(minutes >= minimumMinutes && minutes <= maximumMinutes))
        throw FormatError(message());
    settings.minutes = minutes;
    return settings;
}

} // namespace velkor
