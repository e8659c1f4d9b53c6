#include "platform/json_io.h"

#include "platform/freed_memory.h"
#include "platform/number_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace {

constexpr int overflowErrorId = 406; // nlohmann's "number overflow" while parsing

// Builds the parsed value from the parser's events without ever recursing, and refuses the text as soon as it
// nests deeper than maxJsonDepth, an object grows past maxJsonObjectMembers or the tree past its node limit.
// Members are appended directly with a hashed look-up for repeated keys: ordered_json's own insert searches
// linearly, which makes a large object take quadratic time.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    // `overflowing` lists, by their position among all numbers of the text, the numbers to read as infinite.
    TreeBuilder(std::size_t maxNodes, std::vector<std::size_t> overflowing = {})
        : m_maxNodes(maxNodes), m_overflowing(std::move(overflowing))
    {
    }

    Json takeRoot() { return std::move(m_root); }
    const QString &error() const { return m_error; }
    bool overflowed() const { return m_overflowed; }
    bool tooLarge() const { return m_tooLarge; }
    std::size_t repeatedKeys() const { return m_repeatedKeys; }

    bool null() override { return add(Json(nullptr)) != nullptr; }
    bool boolean(bool value) override { return add(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) override { return number(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(Json(value)); }
    bool number_float(number_float_t value, const string_t &) override { return number(Json(value)); }
    bool string(string_t &value) override
    {
        return weigh(value.size()) && add(Json(std::move(value))) != nullptr;
    }
    bool binary(binary_t &value) override { return add(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t &name) override
    {
        if (!weigh(name.size()))
            return false;
        m_open.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        if (error.id == overflowErrorId)
            m_overflowed = true;
        m_error = QString::fromUtf8(error.what());
        return false;
    }

private:
    struct OpenContainer {
        Json *value;
        std::string key;                                   // the member being read, for an object
        std::unordered_map<std::string, std::size_t> index; // member positions, once the object is not small
    };
    using Members = Json::object_t::Container;
    static constexpr std::size_t linearSearchLimit = 16;

    bool number(Json value)
    {
        const std::size_t position = m_numbers++;
        if (m_nextOverflowing < m_overflowing.size() && m_overflowing[m_nextOverflowing] == position) {
            ++m_nextOverflowing;
            const bool negative = value.is_number_float() && std::signbit(value.get<double>());
            value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        }
        return add(std::move(value)) != nullptr;
    }

    bool open(Json container)
    {
        if (m_open.size() >= static_cast<std::size_t>(maxJsonDepth)) {
            m_error = QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth);
            return false;
        }
        Json *added = add(std::move(container));
        if (!added)
            return false;
        m_open.push_back({added, {}, {}});
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    // Counts the bytes of a text against the limit, beyond its own value; false when that breaks it.
    bool weigh(std::size_t textBytes)
    {
        m_nodes += jsonTextWeight(textBytes);
        if (m_nodes <= m_maxNodes)
            return true;
        m_tooLarge = true;
        m_error = QStringLiteral("JSON text with more than %1 values").arg(m_maxNodes);
        return false;
    }

    // Places `value` where the parser is and returns it, or nullptr when that breaks a limit.
    Json *add(Json value)
    {
        if (++m_nodes > m_maxNodes) {
            m_tooLarge = true;
            m_error = QStringLiteral("JSON text with more than %1 values").arg(m_maxNodes);
            return nullptr;
        }
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        OpenContainer &parent = m_open.back();
        if (parent.value->is_array()) {
            auto &items = parent.value->get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // The member list as the plain vector it is: ordered_json's own insert would search it linearly.
        auto &members = static_cast<Members &>(parent.value->get_ref<Json::object_t &>());
        if (const std::optional<std::size_t> existing = find(parent, members)) {
            // A repeated key keeps its first place and takes the last value, as ordered_json itself does.
            ++m_repeatedKeys;
            members[*existing].second = std::move(value);
            return &members[*existing].second;
        }
        if (members.size() >= maxJsonObjectMembers) {
            m_error = QStringLiteral("JSON object with more than %1 members").arg(maxJsonObjectMembers);
            return nullptr;
        }
        if (!parent.index.empty() || members.size() == linearSearchLimit) {
            if (parent.index.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    parent.index.emplace(members[i].first, i);
            }
            parent.index.emplace(parent.key, members.size());
        }
        members.emplace_back(std::move(parent.key), std::move(value));
        return &members.back().second;
    }

    static std::optional<std::size_t> find(const OpenContainer &parent, const Members &members)
    {
        if (!parent.index.empty()) {
            const auto it = parent.index.find(parent.key);
            return it == parent.index.end() ? std::nullopt : std::optional<std::size_t>(it->second);
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == parent.key)
                return i;
        }
        return std::nullopt;
    }

    Json m_root;
    std::vector<OpenContainer> m_open;
    QString m_error;
    bool m_overflowed = false;
    bool m_tooLarge = false;
    std::size_t m_repeatedKeys = 0;
    std::size_t m_maxNodes;
    std::size_t m_nodes = 0;
    std::vector<std::size_t> m_overflowing;
    std::size_t m_nextOverflowing = 0;
    std::size_t m_numbers = 0;
};

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

struct OverflowingNumbers {
    std::string text;                 // the text with each of them written as 0
    std::vector<std::size_t> numbers; // their positions among all numbers of the text, ascending
};

// Finds the numbers a double cannot hold. Only numbers are looked at outside strings, and in valid JSON every run
// of number characters that starts with a digit or "-" there is one number.
OverflowingNumbers findOverflowingNumbers(std::string_view utf8)
{
    OverflowingNumbers found;
    found.text.reserve(utf8.size());
    std::size_t numberCount = 0;
    bool inString = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (inString) {
            const std::size_t length = c == '\\' && i + 1 < utf8.size() ? 2 : 1;
            found.text.append(utf8.substr(i, length));
            inString = c != '"';
            i += length;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < utf8.size() && isNumberCharacter(utf8[end]))
                ++end;
            const std::string_view token = utf8.substr(i, end - i);
            // QLocale gives an infinity for a number too large (QByteArray::toDouble gives 0 for both ends).
            bool ok = false;
            const double value = QLocale::c().toDouble(fromUtf8(token), &ok);
            if (!ok && std::isinf(value)) {
                found.numbers.push_back(numberCount);
                found.text += c == '-' ? "-0.0" : "0.0";
            } else {
                found.text.append(token);
            }
            ++numberCount;
            i = end;
            continue;
        }
        inString = c == '"';
        found.text.push_back(c);
        ++i;
    }
    return found;
}

bool parseWith(TreeBuilder &builder, std::string_view utf8)
{
    return Json::sax_parse(utf8.begin(), utf8.end(), &builder);
}

// Walks the parser's events keeping only the open containers' member counts and the number of values: parseJson's
// limits without its tree. A number too large for a double passes, as parseJson reads it as infinite.
class TextChecker final : public nlohmann::json_sax<Json> {
public:
    explicit TextChecker(std::size_t maxNodes = std::numeric_limits<std::size_t>::max()) : m_maxNodes(maxNodes) {}

    const QString &error() const { return m_error; }
    bool tooLarge() const { return m_tooLarge; }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool string(string_t &text) override { return value(jsonTextWeight(text.size())); }
    bool binary(binary_t &) override { return value(); }
    bool start_object(std::size_t) override { return value() && open(); }
    bool start_array(std::size_t) override { return value() && open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t &name) override
    {
        if (!value(jsonTextWeight(name.size()), 0))
            return false;
        if (++m_members.back() > maxJsonObjectMembers) {
            m_error = QStringLiteral("JSON object with more than %1 members").arg(maxJsonObjectMembers);
            return false;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        m_overflowed = error.id == overflowErrorId;
        m_error = QString::fromUtf8(error.what());
        return false;
    }

    bool overflowed() const { return m_overflowed; }

private:
    // Counts one value (`count`) and the bytes of its text (`weight`) against the limit.
    bool value(std::size_t weight = 0, std::size_t count = 1)
    {
        m_nodes += weight + count;
        if (m_nodes > m_maxNodes) {
            m_tooLarge = true;
            m_error = QStringLiteral("JSON text with more than %1 values").arg(m_maxNodes);
            return false;
        }
        return true;
    }

    bool open()
    {
        if (m_members.size() >= static_cast<std::size_t>(maxJsonDepth)) {
            m_error = QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth);
            return false;
        }
        m_members.push_back(0);
        return true;
    }

    bool close()
    {
        m_members.pop_back();
        return true;
    }

    std::size_t m_maxNodes;
    std::size_t m_nodes = 0;
    std::vector<std::size_t> m_members;
    QString m_error;
    bool m_overflowed = false;
    bool m_tooLarge = false;
};


// The parser takes a NUL byte for the end of the text and stops there: "[1]<NUL>junk" would pass for "[1]". In a
// string a NUL must be escaped, so the byte belongs nowhere in JSON text.
constexpr std::string_view nulInJsonText = "a NUL byte in JSON text";

// A refused text at least this long may have built a tree worth handing back: one of many values is refused before
// its tree is built, but one broken at its end is built up to there.
constexpr std::size_t largeRefusedText = std::size_t(1) << 20;

// Tells `take` the length of each string and key of the text, looking at its bytes only, until `take` answers
// false: the parser holds each text whole before it can be counted, so a text of hundreds of megabytes would be
// built before it was refused. Outside strings every '"' opens one; inside, a backslash escapes what follows. The
// length is at least the bytes the text holds once its escapes are read: each escape makes one byte or more (a
// "\\u" escape up to three), so what a caller refuses by it, a parse would refuse.
template <typename Take>
void forEachTextLength(std::string_view utf8, Take take)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '"')
            continue;
        std::size_t bytes = 0;
        for (++i; i < utf8.size() && utf8[i] != '"'; ++i, ++bytes) {
            if (utf8[i] == '\\')
                i += i + 1 < utf8.size() && utf8[i + 1] == 'u' ? 5 : 1;
        }
        if (!take(bytes))
            return;
    }
}

// Whether the bytes of the text's strings and keys alone weigh more than `maxNodes` values.
bool textsWeighMoreThan(std::string_view utf8, std::size_t maxNodes)
{
    std::size_t weight = 0;
    forEachTextLength(utf8, [&](std::size_t bytes) {
        weight += jsonTextWeight(bytes);
        return weight <= maxNodes;
    });
    return weight > maxNodes;
}

// Whether a string or key of the text is longer than `maxTextBytes`.
bool holdsTextLongerThan(std::string_view utf8, std::size_t maxTextBytes)
{
    bool longer = false;
    forEachTextLength(utf8, [&](std::size_t bytes) {
        longer = bytes > maxTextBytes;
        return !longer;
    });
    return longer;
}

// Whether the text holds more than `maxNodes` values, counted without a tree. Only a text long enough to hold
// them is counted, where the count is cheap beside the tree it may save: a hostile text is refused at the cost of
// its walk, where building it up to the limit would take some ninety bytes of memory for every value. Its texts
// are weighed first, by their bytes alone, so that the walk never holds a text the limit refuses.
bool textHasMoreValuesThan(std::string_view utf8, std::size_t maxNodes)
{
    if (utf8.size() > jsonTextBytesPerValue * maxNodes && textsWeighMoreThan(utf8, maxNodes))
        return true;
    // The densest text ("[0,0]", two bytes a value and one over) holds at most half its bytes and one.
    if (utf8.size() < 2 * maxNodes)
        return false;
    TextChecker counter(maxNodes);
    if (Json::sax_parse(utf8.begin(), utf8.end(), &counter))
        return false;
    if (!counter.overflowed())
        return counter.tooLarge();
    // The numbers a double cannot hold stopped the walk: counted again with them read as infinite, as parsed.
    const std::string text = findOverflowingNumbers(utf8).text;
    TextChecker again(maxNodes);
    return !Json::sax_parse(text.begin(), text.end(), &again) && again.tooLarge();
}

JsonParseResult parseTree(std::string_view utf8, std::size_t maxNodes)
{
    JsonParseResult result;
    if (utf8.find('\0') != std::string_view::npos) {
        result.error = QString::fromLatin1(nulInJsonText.data(), qsizetype(nulInJsonText.size()));
        return result;
    }
    try {
        if (textHasMoreValuesThan(utf8, maxNodes)) {
            result.error = QStringLiteral("JSON text with more than %1 values").arg(maxNodes);
            result.tooLarge = true;
            return result;
        }
        TreeBuilder builder(maxNodes);
        if (parseWith(builder, utf8)) {
            result.value = builder.takeRoot();
            result.repeatedKeys = builder.repeatedKeys();
            return result;
        }
        result.error = builder.error();
        result.tooLarge = builder.tooLarge();
        if (!builder.overflowed())
            return result;
        // Rare enough to pay for a second pass: the numbers that overflow are found and read as infinite.
        OverflowingNumbers overflowing = findOverflowingNumbers(utf8);
        TreeBuilder again(maxNodes, std::move(overflowing.numbers));
        if (parseWith(again, overflowing.text)) {
            result.value = again.takeRoot();
            result.repeatedKeys = again.repeatedKeys();
            result.error.clear();
        } else {
            result.error = again.error();
            result.tooLarge = again.tooLarge();
        }
    } catch (const std::exception &error) {
        // Only running out of memory is left to throw here.
        result.error = QString::fromUtf8(error.what());
    }
    if (result.error.isEmpty() && !result.value)
        result.error = QStringLiteral("invalid JSON");
    return result;
}

} // namespace

JsonParseResult parseJson(std::string_view utf8, std::size_t maxNodes)
{
    JsonParseResult result = parseTree(utf8, maxNodes);
    // The refused tree is gone by now, but its many small blocks would stay resident in the allocator's heaps.
    if (!result.ok() && utf8.size() >= largeRefusedText)
        returnFreedMemory();
    return result;
}

std::size_t maxJsonNodesFor(std::int64_t textBytes)
{
    const std::size_t tenth = textBytes > 0 ? static_cast<std::size_t>(textBytes / 10) : 0;
    return std::clamp(tenth, minJsonNodes, maxJsonNodes);
}

std::size_t maxJsonTreeNodesFor(std::int64_t capBytes)
{
    const std::size_t thirtieth = capBytes > 0 ? static_cast<std::size_t>(capBytes / 30) : 0;
    return std::clamp(thirtieth, minJsonNodes, maxJsonNodes);
}

std::size_t countJsonValues(const Json &value)
{
    std::size_t count = 1;
    if (value.is_string())
        count += jsonTextWeight(value.get_ref<const std::string &>().size());
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            count += jsonTextWeight(it.key().size()) + countJsonValues(it.value());
    } else if (value.is_array()) {
        for (const Json &inner : value)
            count += countJsonValues(inner);
    }
    return count;
}


QString jsonTextError(std::string_view utf8, std::size_t maxTextBytes)
{
    if (utf8.find('\0') != std::string_view::npos)
        return QString::fromLatin1(nulInJsonText.data(), qsizetype(nulInJsonText.size()));
    if (utf8.size() > maxTextBytes && holdsTextLongerThan(utf8, maxTextBytes))
        return QStringLiteral("a JSON text longer than %1 bytes").arg(maxTextBytes);
    try {
        TextChecker checker;
        if (Json::sax_parse(utf8.begin(), utf8.end(), &checker))
            return {};
        if (checker.overflowed()) {
            // As parseJson does, rarely: the numbers a double cannot hold are read as infinite.
            const std::string text = findOverflowingNumbers(utf8).text;
            TextChecker again;
            if (Json::sax_parse(text.begin(), text.end(), &again))
                return {};
            return again.error().isEmpty() ? QStringLiteral("invalid JSON") : again.error();
        }
        return checker.error().isEmpty() ? QStringLiteral("invalid JSON") : checker.error();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

JsonParseResult parseJson(const QByteArray &utf8, std::size_t maxNodes)
{
    return parseJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), maxNodes);
}

std::optional<Json> tryParseJson(const QByteArray &utf8, std::size_t maxNodes)
{
    return parseJson(utf8, maxNodes).value;
}

Json parseJsonOrThrow(const QByteArray &utf8, const QString &userText, std::size_t maxNodes)
{
    JsonParseResult result = parseJson(utf8, maxNodes);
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

bool hasMemberBeyond(const Json &read, const Json &written)
{
    if (!read.is_object() || read.empty())
        return false;
    if (!written.is_object())
        return true;
    // What this program wrote has the members in the writer's order: each is then found at once.
    auto expected = written.begin();
    for (auto it = read.begin(); it != read.end(); ++it) {
        if (expected != written.end() && expected.key() == it.key()) {
            ++expected;
            continue;
        }
        if (!written.contains(it.key()))
            return true;
    }
    return false;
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
