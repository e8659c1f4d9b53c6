/*
 * Converts drill settings to and from JSON and holds the numeric limits that reading enforces.
 * Reading looks each number up in the field table, checks its range, then takes the switches and
 * the command rule; a value that breaks a limit or an unknown rule raises a format error with one
 * common message.
 */
#include "animated_drills/drill_settings.h"

#include <cmath>
#include <cstring>

namespace velkor {

namespace {

// Both bounds are inclusive. The keys double as JSON keys, so renaming one changes what is read
// from saved files.
constexpr std::array<DrillNumberField, 6> numberFields{{
    {"rounds", 1, 30},
    {"limit", 2, 60},
    {"travel", 1, 8},
    {"hold", 1, 10},
    {"size", 0.5, 1.5},
    {"volume", 0, 1},
}};

// The rules that reading recognises. One missing here could still be written but would be refused
// on the next load.
constexpr std::array<DrillCommandRule, 3> rules{DrillCommandRule::color, DrillCommandRule::symbol,
                                                DrillCommandRule::mixed};

QString message()
{
    return QString::fromUtf8(DrillSettings::formatMessage);
}

double numberIn(const Json &object, const DrillNumberField &field)
{
    // The negated test also refuses NaN, for which both comparisons are false. With limit at 2 to
    // 60, 60 passes and 60.5 throws.
    const double value = requireNumber(object, field.key, message());
    if (!(value >= field.minimum && value <= field.maximum))
        throw FormatError(message());
    return value;
}

} // namespace

DrillSettings DrillSettings::preview()
{
    DrillSettings settings;
    settings.random = false;
    settings.voice = false;
    return settings;
}

const std::array<DrillNumberField, 6> &drillNumberFields()
{
    return numberFields;
}

// Compares the text, not the pointers. An unknown key yields the first entry, rounds with 1 to 30,
// so callers must spell keys as in the table.
const DrillNumberField &drillNumberField(const char *key)
{
    for (const DrillNumberField &field : numberFields) {
        if (std::strcmp(field.key, key) == 0)
            return field;
    }
    return numberFields.front();
}

// These names are the saved form of the rule; changing one makes files that hold the old name
// unreadable.
QString drillCommandRuleName(DrillCommandRule rule)
{
    switch (rule) {
    case DrillCommandRule::color:
        return QStringLiteral("color");
    case DrillCommandRule::symbol:
        return QStringLiteral("symbol");
    case DrillCommandRule::mixed:
        return QStringLiteral("mixed");
    }
    return QStringLiteral("mixed");
}

Json DrillSettings::toJson() const
{
    Json object = Json::object();
    object["rounds"] = rounds;
    object["limit"] = limit;
    object["travel"] = travel;
    object["hold"] = hold;
    object["size"] = size;
    object["snow"] = snow;
    object["random"] = random;
    object["voice"] = voice;
    object["volume"] = volume;
    object["rule"] = jsonString(drillCommandRuleName(rule));
    return object;
}

DrillSettings DrillSettings::fromJson(const Json &object)
{
    requireObject(object, message());
    DrillSettings settings;
    // The round count first: it must be written as an integer (5.0 is refused), then every range.
    requireInteger(object, "rounds", message());
    // The range is checked on the double before the cast, so the conversion to int can neither
    // overflow nor drop a fraction.
    settings.rounds = static_cast<int>(numberIn(object, drillNumberField("rounds")));
    settings.limit = numberIn(object, drillNumberField("limit"));
    settings.travel = numberIn(object, drillNumberField("travel"));
    settings.hold = numberIn(object, drillNumberField("hold"));
    settings.size = numberIn(object, drillNumberField("size"));
    settings.volume = numberIn(object, drillNumberField("volume"));
    settings.snow = requireBool(object, "snow", message());
    settings.random = requireBool(object, "random", message());
    settings.voice = requireBool(object, "voice", message());
    const QString rule = requireString(object, "rule", message());
    bool known = false;
    // Matching through the writer's own name function keeps both directions on one spelling.
    for (DrillCommandRule candidate : rules) {
        if (drillCommandRuleName(candidate) == rule) {
            settings.rule = candidate;
            known = true;
        }
    }
    if (!known)
        throw FormatError(message());
    return settings;
}

} // namespace velkor
