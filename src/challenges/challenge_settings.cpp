/*
 * Converts the settings record to and from JSON and holds the table of numeric ranges. Reading
 * goes key by key through numberIn(), which takes the limits from the same table that the dialog
 * gets through the accessors, so what a slider offers and what a file may hold cannot drift apart.
 */
#include "challenges/challenge_settings.h"

#include <cstring>

namespace velkor {

namespace {

constexpr std::array<ChallengeNumberField, 7> numberFields{{
    {"limit", 10, 180},
    {"size", 0.5, 2},
    {"speed", 0.5, 2},
    {"transition", 1, 5},
    {"release", 0.2, 3},
    {"cue", 0.4, 2},
    {"length", 3, 6},
}};

QString message()
{
    return QString::fromUtf8(ChallengeSettings::formatMessage);
}

double numberIn(const Json &object, const char *key)
{
    const ChallengeNumberField &field = challengeNumberField(key);
    const double value = requireNumber(object, field.key, message());
    // Both ends are allowed: a limit of 10 passes, 9.9 throws. The negated form also refuses NaN,
    // for which both comparisons are false.
    if (!(value >= field.minimum && value <= field.maximum))
        throw FormatError(message());
    return value;
}

} // namespace

ChallengeSettings ChallengeSettings::preview()
{
    ChallengeSettings settings;
    settings.random = false;
    return settings;
}

const std::array<ChallengeNumberField, 7> &challengeNumberFields()
{
    return numberFields;
}

const ChallengeNumberField &challengeNumberField(const char *key)
{
    for (const ChallengeNumberField &field : numberFields) {
        // Compared as text, because equal literals need not share an address.
        if (std::strcmp(field.key, key) == 0)
            return field;
    }
    return numberFields.front();
}

Json ChallengeSettings::toJson() const
{
    Json object = Json::object();
    object["limit"] = limit;
    object["size"] = size;
    object["speed"] = speed;
    object["transition"] = transition;
    object["release"] = release;
    object["cue"] = cue;
    // Stored as an integer, since fromJson() refuses a real here.
    object["length"] = static_cast<std::int64_t>(length);
    object["random"] = random;
    return object;
}

ChallengeSettings ChallengeSettings::fromJson(const Json &object)
{
    requireObject(object, message());
    // Filled locally, so a throw midway leaves the caller no partly read record.
    ChallengeSettings settings;
    settings.limit = numberIn(object, "limit");
    settings.size = numberIn(object, "size");
    settings.speed = numberIn(object, "speed");
    settings.transition = numberIn(object, "transition");
    settings.release = numberIn(object, "release");
    settings.cue = numberIn(object, "cue");
    // The light count must be written as an integer: 6.0 is refused.
    requireInteger(object, "length", message());
    // The range check comes before the cast, so the value is a whole number from 3 to 6 and
    // converts exactly.
    settings.length = static_cast<int>(numberIn(object, "length"));
    settings.random = requireBool(object, "random", message());
    return settings;
}

} // namespace velkor
