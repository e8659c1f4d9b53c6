/*
 * Converts patrol settings to and from their JSON record. One table holds the range and number
 * kind of each numeric key, and the reader checks values against it while the dialog builds its
 * sliders from it. Reading stops at the first bad value by throwing, so a caller gets a complete
 * record or none, and the same message whatever was wrong.
 */
#include "forest_patrol/patrol_settings.h"

#include <cstring>

namespace velkor {

namespace {

constexpr std::array<PatrolNumberField, 7> numberFields{{
    {"minutes", 0.1, 60, false},
    {"shots", 1, 500, true},
    {"speed", 0.5, 2, false},
    {"gapMin", 1, 12, false},
    {"gapMax", 1, 12, false},
    {"reaction", 4, 12, false},
    {"opponents", 1, 2, true},
}};

QString message()
{
    return QString::fromUtf8(PatrolSettings::formatMessage);
}

// The key must be in the table, since its row decides both the number kind asked for and the
// range.
double numberIn(const Json &object, const char *key)
{
    const PatrolNumberField &field = patrolNumberField(key);
    const double value = field.integer ? static_cast<double>(requireInteger(object, key, message()))
                                       : requireNumber(object, key, message());
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too.
    if (!(value >= field.minimum && value <= field.maximum))
        throw FormatError(message());
    return value;
}

} // namespace

const std::array<PatrolNumberField, 7> &patrolNumberFields()
{
    return numberFields;
}

const PatrolNumberField &patrolNumberField(const char *key)
{
    for (const PatrolNumberField &field : numberFields) {
        if (std::strcmp(field.key, key) == 0)
            return field;
    }
    // A key not in the table gets the first row, the one for minutes, without any error.
    return numberFields.front();
}

QString patrolLimitName(PatrolLimit limit)
{
    return limit == PatrolLimit::shots ? QStringLiteral("shots") : QStringLiteral("time");
}

Json PatrolSettings::toJson() const
{
    Json object = Json::object();
    object["mode"] = toUtf8(patrolLimitName(mode));
    object["minutes"] = minutes;
    // The reader asks for an integer here, so the value is stored as one and not as a real.
    object["shots"] = static_cast<std::int64_t>(shots);
    object["speed"] = speed;
    object["gapMin"] = gapMin;
    object["gapMax"] = gapMax;
    object["reaction"] = reaction;
    object["opponents"] = static_cast<std::int64_t>(opponents);
    object["sway"] = sway;
    return object;
}

PatrolSettings PatrolSettings::fromJson(const Json &object)
{
    requireObject(object, message());
    PatrolSettings settings;
    const QString mode = requireString(object, "mode", message());
    if (mode == QLatin1String("time"))
        settings.mode = PatrolLimit::time;
    else if (mode == QLatin1String("shots"))
        settings.mode = PatrolLimit::shots;
    else
        throw FormatError(message());
    settings.minutes = numberIn(object, "minutes");
    // The cast loses nothing: the value was read as an integer and lies in 1 to 500.
    settings.shots = static_cast<int>(numberIn(object, "shots"));
    settings.speed = numberIn(object, "speed");
    settings.gapMin = numberIn(object, "gapMin");
    settings.gapMax = numberIn(object, "gapMax");
    // Each gap can be in range and the pair still wrong: 5 and 4 both pass 1 to 12 but are refused
    // here.
    if (settings.gapMin > settings.gapMax)
        throw FormatError(message());
    settings.reaction = numberIn(object, "reaction");
    settings.opponents = static_cast<int>(numberIn(object, "opponents"));
    settings.sway = requireBool(object, "sway", message());
    return settings;
}

} // namespace velkor
