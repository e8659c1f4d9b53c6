/*
 * Reads typed fields out of a JSON object for the record types. The readers look a key up through
 * presentMember, which folds a missing key and a null into one nullptr; they then return the
 * default, or check the type and convert. A wrong type throws RecordTypeError with the key in its
 * text. The switch reader stands apart: it has no default to give and does not throw on a wrong
 * type.
 */
#include "targets/record_json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velkor {

namespace {

std::string typeErrorText(std::string_view key, std::string_view expected)
{
    std::string text;
    // The 10 is the opening quote plus the nine characters of the closing quote and " is not ", so
    // the text is built in one allocation.
    text.reserve(key.size() + expected.size() + 10);
    text.append(1, '"').append(key).append("\" is not ").append(expected);
    return text;
}

} // namespace

RecordTypeError::RecordTypeError(std::string_view key, std::string_view expected)
    : std::runtime_error(typeErrorText(key, expected))
{
}

int jsonNumberToInt(const Json &number)
{
    // Unsigned must be tested first, since is_number_integer is true for unsigned values too. Read
    // as a signed 64-bit number, 18446744073709551615 would become -1 instead of saturating at the
    // highest int.
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        return value > highest ? std::numeric_limits<int>::max() : static_cast<int>(value);
    }
    if (number.is_number_integer()) {
        const auto value = number.get<std::int64_t>();
        // The limits are compared in 64 bits, before the cast narrows the value: -3000000000 gives
        // -2147483648 rather than a wrapped number.
        if (value < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        return static_cast<int>(value);
    }
    return truncateToInt(number.get<double>());
}

const Json *presentMember(const Json &object, std::string_view key)
{
    const Json *member = findMember(object, key);
    return member && !member->is_null() ? member : nullptr;
}

QString readRecordRawText(const Json &object, std::string_view key, const QString &fallback)
{
    const Json *member = presentMember(object, key);
    if (!member)
        return fallback;
    if (!member->is_string())
        throw RecordTypeError(key, "a text");
    return fromUtf8(member->get_ref<const std::string &>());
}

QString readRecordText(const Json &object, std::string_view key, const QString &fallback)
{
    // Only a stored text is trimmed; the fallback comes back as given. A stored text of blanks
    // becomes empty and does not take the fallback.
    return presentMember(object, key) ? readRecordRawText(object, key, fallback).trimmed() : fallback;
}

std::optional<int> readRecordOptionalWhole(const Json &object, std::string_view key)
{
    const Json *member = presentMember(object, key);
    if (!member)
        return std::nullopt;
    // JSON true and false are not numbers, so they throw here rather than read as 1 and 0.
    if (!member->is_number())
        throw RecordTypeError(key, "a number");
    return jsonNumberToInt(*member);
}

int readRecordWhole(const Json &object, std::string_view key, int fallback)
{
    // The fallback covers a missing or null member only; a mistyped one has already thrown inside
    // the call.
    return readRecordOptionalWhole(object, key).value_or(fallback);
}

double readRecordReal(const Json &object, std::string_view key, double fallback)
{
    const Json *member = presentMember(object, key);
    if (!member)
        return fallback;
    if (!member->is_number())
        throw RecordTypeError(key, "a number");
    return member->get<double>();
}

bool readRecordSwitch(const Json &object, std::string_view key)
{
    const Json *member = findMember(object, key);
    // Null needs no check of its own, as it fails the boolean test. The number 1 and the text
    // "true" read as false.
    return member && member->is_boolean() && member->get<bool>();
}

const Json *readRecordArray(const Json &object, std::string_view key)
{
    const Json *member = presentMember(object, key);
    if (member && !member->is_array())
        throw RecordTypeError(key, "a list");
    return member;
}

} // namespace velkor
