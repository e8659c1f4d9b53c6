/*
 * Turns the sport settings into JSON and back. Both directions walk the same table for the six
 * numbers, then handle the flag, the order and the difficulty word one by one. Reading fills a
 * local record and throws FormatError at the first value that does not pass, so a caller gets a
 * whole record or none.
 */
#include "sport_scenes/sport_settings.h"

#include <algorithm>
#include <cstddef>

namespace velkor {

namespace {

QString message()
{
    return QString::fromUtf8(SportSettings::formatMessage);
}

QString orderMessage()
{
    return QString::fromUtf8(SportSettings::orderMessage);
}

// The member pointer lets one loop read or write each of the numbers, so a key and its field are
// paired in one place. Both bounds are themselves accepted.
struct NumberSpec {
    const char *key;
    double SportSettings::*field;
    double minimum;
    double maximum;
};

// The six numbers in the file's order with the ranges the reader accepts.
constexpr std::array<NumberSpec, 6> numberSpecs{{
    {"speed", &SportSettings::speed, 0.5, 2},
    {"size", &SportSettings::size, 0.5, 2},
    {"limit", &SportSettings::limit, 10, 600},
    {"delayMin", &SportSettings::delayMin, 0, 5},
    {"delayMax", &SportSettings::delayMax, 0, 5},
    {"exposure", &SportSettings::exposure, 0.5, 8},
}};

// Indexed by the value of SportDifficulty, so the words must keep the enum's order. They are also
// the words stored in the file: renaming one makes files that hold it unreadable.
constexpr std::array<const char *, 4> difficultyNames{"adaptive", "easy", "medium", "hard"};

SportDifficulty requireDifficulty(const Json &object)
{
    const QString text = requireString(object, "difficulty", message());
    for (std::size_t i = 0; i < difficultyNames.size(); ++i) {
        if (text == QLatin1String(difficultyNames[i]))
            return static_cast<SportDifficulty>(i);
    }
    throw FormatError(message());
}

std::array<int, 6> requireOrder(const Json &object)
{
    const Json &list = requireArray(requireMember(object, "order", message()), message());
    if (list.size() != 6)
        throw FormatError(orderMessage());
    std::array<int, 6> order{};
    std::array<bool, 6> seen{};
    for (std::size_t i = 0; i < 6; ++i) {
        const Json &element = list[i];
        // 2.0 or "2" is not an index: the list holds integers only.
        if (!isJsonInteger(element))
            throw FormatError(orderMessage());
        // An unsigned element is compared as unsigned, since a value above the signed range would
        // change when read as int64. Once this test passes, the narrowing to int loses nothing.
        const bool inRange = element.is_number_unsigned()
            ? element.get<std::uint64_t>() <= 5
            : (element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 5);
        if (!inRange)
            throw FormatError(orderMessage());
        order[i] = static_cast<int>(element.get<std::int64_t>());
        // Six entries in 0..5 with none repeated must use each index once: [0, 1, 2, 3, 4, 4]
        // stops at its last element.
        if (seen[static_cast<std::size_t>(order[i])])
            throw FormatError(orderMessage());
        seen[static_cast<std::size_t>(order[i])] = true;
    }
    return order;
}

} // namespace

QString sportDifficultyName(SportDifficulty difficulty)
{
    return QLatin1String(difficultyNames[static_cast<std::size_t>(difficulty)]);
}

Json SportSettings::toJson() const
{
    Json object = Json::object();
    for (const NumberSpec &spec : numberSpecs)
        object[spec.key] = this->*spec.field;
    object["randomOrder"] = randomOrder;
    Json list = Json::array();
    for (const int index : order)
        list.push_back(static_cast<std::int64_t>(index));
    object["order"] = std::move(list);
    object["difficulty"] = toUtf8(sportDifficultyName(difficulty));
    return object;
}

SportSettings SportSettings::fromJson(const Json &object)
{
    requireObject(object, message());
    SportSettings settings;
    for (const NumberSpec &spec : numberSpecs) {
        const double value = requireNumber(object, spec.key, message());
        if (value < spec.minimum || value > spec.maximum)
            throw FormatError(message());
        settings.*spec.field = value;
    }
    // Compared only now, when the loop has read both delays; equal delays pass.
    if (settings.delayMin > settings.delayMax)
        throw FormatError(message());
    settings.randomOrder = requireBool(object, "randomOrder", message());
    settings.difficulty = requireDifficulty(object);
    settings.order = requireOrder(object);
    return settings;
}

} // namespace velkor
