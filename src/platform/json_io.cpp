#include "platform/json_io.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkor {

std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

FormatError::FormatError(const QString &userText)
    : std::runtime_error(toUtf8(userText)), m_userText(userText)
{
}

// ---- parsing and writing ----------------------------------------------------------------------------------------

JsonParseResult parseJson(std::string_view utf8)
{
    JsonParseResult result;
    try {
        result.value = Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::exception &error) {
        result.error = QString::fromUtf8(error.what());
        if (result.error.isEmpty())
            result.error = QStringLiteral("invalid JSON");
    }
    return result;
}

JsonParseResult parseJson(const QByteArray &utf8)
{
    return parseJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::optional<Json> tryParseJson(const QByteArray &utf8)
{
    return parseJson(utf8).value;
}

Json parseJsonOrThrow(const QByteArray &utf8, const QString &userText)
{
    JsonParseResult result = parseJson(utf8);
    if (!result.value)
        throw FormatError(userText);
    return std::move(*result.value);
}

namespace {

// Our own writer rather than Json::dump: reals are written as formatShortestReal writes them (plain digits with
// ".0" for whole values from 1e-6 up to 1e21, so 1e15 stays "1000000000000000.0" and 2.5e-7 is "2.5e-7"), which
// keeps every real recognisable as one. Non-finite reals have no JSON form and are written as null. Strings are
// escaped by nlohmann, which puts U+FFFD for bytes that are not UTF-8 instead of failing the whole write.
void writeJson(std::string &out, const Json &value, int indent, int depth)
{
    auto newLine = [&](int level) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * level), ' ');
    };
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        out += std::isfinite(number) ? formatShortestRealUtf8(number) : "null";
        return;
    }
    case Json::value_t::string:
    case Json::value_t::binary:
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const Json &item : value) {
            if (!first)
                out.push_back(',');
            first = false;
            if (indent > 0)
                newLine(depth + 1);
            writeJson(out, item, indent, depth + 1);
        }
        if (indent > 0)
            newLine(depth);
        out.push_back(']');
        return;
    }
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.push_back(',');
            first = false;
            if (indent > 0)
                newLine(depth + 1);
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += indent > 0 ? ": " : ":";
            writeJson(out, it.value(), indent, depth + 1);
        }
        if (indent > 0)
            newLine(depth);
        out.push_back('}');
        return;
    }
    }
}

} // namespace

std::string toCompactJson(const Json &value)
{
    std::string out;
    writeJson(out, value, 0, 0);
    return out;
}

std::string toIndentedJson(const Json &value)
{
    std::string out;
    writeJson(out, value, 2, 0);
    return out;
}

QByteArray toCompactJsonBytes(const Json &value)
{
    const std::string text = toCompactJson(value);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray toIndentedJsonBytes(const Json &value)
{
    const std::string text = toIndentedJson(value);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// ---- tolerant readers -------------------------------------------------------------------------------------------

const Json *findMember(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace {

std::optional<double> numberValue(const Json &value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Integers beyond the int64 range saturate; reals are cut toward zero and saturate likewise.
std::optional<std::int64_t> integerValue(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        constexpr auto top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(std::min(number, top));
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    const std::optional<double> real = numberValue(value);
    if (!real)
        return std::nullopt;
    const double truncated = std::trunc(*real);
    if (truncated >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (truncated <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(truncated);
}

} // namespace

std::optional<double> optionalNumber(const Json &object, std::string_view key)
{
    const Json *member = findMember(object, key);
    return member ? numberValue(*member) : std::nullopt;
}

double readDouble(const Json &object, std::string_view key, double fallback)
{
    return optionalNumber(object, key).value_or(fallback);
}

double readDouble(const Json &object, std::string_view key, double fallback, double minimum, double maximum)
{
    return std::clamp(readDouble(object, key, fallback), minimum, maximum);
}

std::int64_t readInt(const Json &object, std::string_view key, std::int64_t fallback)
{
    const Json *member = findMember(object, key);
    if (!member)
        return fallback;
    return integerValue(*member).value_or(fallback);
}

std::int64_t readInt(const Json &object, std::string_view key, std::int64_t fallback, std::int64_t minimum,
                     std::int64_t maximum)
{
    return std::clamp(readInt(object, key, fallback), minimum, maximum);
}

bool readBool(const Json &object, std::string_view key, bool fallback)
{
    const Json *member = findMember(object, key);
    return member && member->is_boolean() ? member->get<bool>() : fallback;
}

QString readString(const Json &object, std::string_view key, const QString &fallback)
{
    const Json *member = findMember(object, key);
    if (!member || !member->is_string())
        return fallback;
    return fromUtf8(member->get_ref<const std::string &>());
}

// ---- strict readers ---------------------------------------------------------------------------------------------

const Json &requireObject(const Json &value, const QString &userText)
{
    if (!value.is_object())
        throw FormatError(userText);
    return value;
}

const Json &requireArray(const Json &value, const QString &userText)
{
    if (!value.is_array())
        throw FormatError(userText);
    return value;
}

const Json &requireMember(const Json &object, std::string_view key, const QString &userText)
{
    const Json *member = findMember(object, key);
    if (!member)
        throw FormatError(userText);
    return *member;
}

namespace {

// The member when present and not null; throws when `object` is not an object at all.
const Json *presentMember(const Json &object, std::string_view key, const QString &userText)
{
    requireObject(object, userText);
    const Json *member = findMember(object, key);
    return member && !member->is_null() ? member : nullptr;
}

double strictNumber(const Json &value, const QString &userText)
{
    const std::optional<double> number = numberValue(value);
    if (!number)
        throw FormatError(userText);
    return *number;
}

std::int64_t strictInteger(const Json &value, const QString &userText)
{
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw FormatError(userText);
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer())
        throw FormatError(userText);
    return value.get<std::int64_t>();
}

bool strictBool(const Json &value, const QString &userText)
{
    if (!value.is_boolean())
        throw FormatError(userText);
    return value.get<bool>();
}

QString strictString(const Json &value, const QString &userText)
{
    if (!value.is_string())
        throw FormatError(userText);
    return fromUtf8(value.get_ref<const std::string &>());
}

} // namespace

double requireNumber(const Json &object, std::string_view key, const QString &userText)
{
    return strictNumber(requireMember(object, key, userText), userText);
}

std::int64_t requireInteger(const Json &object, std::string_view key, const QString &userText)
{
    return strictInteger(requireMember(object, key, userText), userText);
}

bool requireBool(const Json &object, std::string_view key, const QString &userText)
{
    return strictBool(requireMember(object, key, userText), userText);
}

QString requireString(const Json &object, std::string_view key, const QString &userText)
{
    return strictString(requireMember(object, key, userText), userText);
}

std::optional<double> optionalStrictNumber(const Json &object, std::string_view key, const QString &userText)
{
    const Json *member = presentMember(object, key, userText);
    return member ? std::optional<double>(strictNumber(*member, userText)) : std::nullopt;
}

std::optional<std::int64_t> optionalStrictInteger(const Json &object, std::string_view key, const QString &userText)
{
    const Json *member = presentMember(object, key, userText);
    return member ? std::optional<std::int64_t>(strictInteger(*member, userText)) : std::nullopt;
}

std::optional<bool> optionalStrictBool(const Json &object, std::string_view key, const QString &userText)
{
    const Json *member = presentMember(object, key, userText);
    return member ? std::optional<bool>(strictBool(*member, userText)) : std::nullopt;
}

std::optional<QString> optionalStrictString(const Json &object, std::string_view key, const QString &userText)
{
    const Json *member = presentMember(object, key, userText);
    return member ? std::optional<QString>(strictString(*member, userText)) : std::nullopt;
}

QString wholeOrShortestNumberText(const Json &number)
{
    if (number.is_number_integer())
        return QString::number(number.get<std::int64_t>());
    if (number.is_number_unsigned())
        return QString::number(number.get<std::uint64_t>());
    const double real = number.get<double>();
    if (std::isfinite(real) && real == std::trunc(real) && std::abs(real) < 9e15)
        return QString::number(static_cast<std::int64_t>(real));
    return formatShortestReal(real);
}

} // namespace velkor
