/*
 * Holds the behaviour of a tagged value and of its string-keyed map: typed reads, deep comparison
 * and a readable text form. Scalars sit in the variant itself, while lists and maps hang behind
 * shared pointers to const. Typed reads don't throw on a mismatch: scalar reads give nullopt,
 * container reads an empty container, and a lookup of an absent key a shared default value. The
 * map is a plain sequence of entries searched from the front, and its insert keeps keys unique,
 * which its equality relies on.
 */
#include "platform/channel_value.h"

#include <QDebug>

#include <charconv>
#include <cmath>
#include <ostream>

namespace velkor {

namespace {

const ChannelValue &nullValue()
{
    static const ChannelValue value;
    return value;
}

// Shortest text that reads back as the same double, always with a decimal point or exponent so that it
// cannot be taken for an int.
QString realText(double value)
{
    // NaN and the infinities are handled first: to_chars would spell them "nan" and "inf", and the
    // suffix step below would turn those into "nan.0" and "inf.0".
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[32];
    // to_chars writes no terminating zero, so the length comes from result.ptr. The longest
    // shortest-form double takes 24 characters, so 32 are enough.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // 3.0 comes out as "3" and becomes "3.0"; 1e22 comes out as "1e+22" and stays as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Escapes only the quote and the backslash; a line break or other control character goes through
// unchanged.
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

// Copies of the value share this one list, which is const from here on: a change means building a
// new list.
ChannelValue::ChannelValue(ChannelList list) : m_value(std::make_shared<const ChannelList>(std::move(list))) {}

ChannelValue::ChannelValue(ChannelMap map) : m_value(std::make_shared<const ChannelMap>(std::move(map))) {}

std::optional<bool> ChannelValue::toBool() const
{
    if (const auto *v = std::get_if<bool>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<qint64> ChannelValue::toInt() const
{
    if (const auto *v = std::get_if<qint64>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<double> ChannelValue::toDouble() const
{
    if (const auto *v = std::get_if<double>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<double> ChannelValue::toNumber() const
{
    if (const auto *v = std::get_if<qint64>(&m_value))
        return static_cast<double>(*v);
    return toDouble();
}

std::optional<QString> ChannelValue::toString() const
{
    if (const auto *v = std::get_if<QString>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<QByteArray> ChannelValue::toBytes() const
{
    if (const auto *v = std::get_if<QByteArray>(&m_value))
        return *v;
    return std::nullopt;
}

// The reference points into the shared list, so it is good only while some value still holds that
// list; for other types it is the static empty one.
const ChannelList &ChannelValue::toList() const
{
    static const ChannelList empty;
    if (const auto *v = std::get_if<std::shared_ptr<const ChannelList>>(&m_value))
        return **v;
    return empty;
}

const ChannelMap &ChannelValue::toMap() const
{
    static const ChannelMap empty;
    if (const auto *v = std::get_if<std::shared_ptr<const ChannelMap>>(&m_value))
        return **v;
    return empty;
}

// Lookups can be chained: in value[a][b], a missing a gives the default value, whose toMap is
// empty, so the second lookup finds nothing either.
const ChannelValue &ChannelValue::operator[](QStringView key) const
{
    return toMap().value(key);
}

bool operator==(const ChannelValue &a, const ChannelValue &b)
{
    // Types must match exactly: int 1 and double 1.0 are unequal, though toNumber gives the same
    // for both.
    if (a.m_value.index() != b.m_value.index())
        return false;
    switch (a.type()) {
    // Lists and maps are compared by content, since comparing the variants would compare the
    // pointers and call two equal lists built separately different.
    case ChannelValue::Type::List:
        return a.toList() == b.toList();
    case ChannelValue::Type::Map:
        return a.toMap() == b.toMap();
    default:
        // Doubles follow the usual rules, so a NaN is unequal even to itself.
        return a.m_value == b.m_value;
    }
}

QString ChannelValue::debugText() const
{
    switch (type()) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return *toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int:
        return QString::number(*toInt());
    case Type::Double:
        return realText(*toDouble());
    case Type::String:
        return quoted(*toString());
    case Type::Bytes:
        return QStringLiteral("bytes(%1)").arg(std::get<QByteArray>(m_value).size());
    case Type::List: {
        QStringList items;
        for (const ChannelValue &item : toList())
            items << item.debugText();
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Type::Map: {
        QStringList items;
        for (const auto &[key, item] : toMap())
            items << quoted(key) + QStringLiteral(": ") + item.debugText();
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

// Goes through insert, so a repeated key keeps its first position and takes the last value: a=1,
// b=2, a=3 gives a=3, b=2.
ChannelMap::ChannelMap(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

// The pointer leads into m_entries: don't keep it across an insert or remove.
const ChannelMap::Entry *ChannelMap::find(QStringView key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == key)
            return &entry;
    }
    return nullptr;
}

void ChannelMap::insert(const QString &key, ChannelValue value)
{
    for (Entry &entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

bool ChannelMap::remove(QStringView key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

bool ChannelMap::contains(QStringView key) const
{
    return find(key) != nullptr;
}

const ChannelValue &ChannelMap::value(QStringView key) const
{
    const Entry *entry = find(key);
    return entry ? entry->second : nullValue();
}

QStringList ChannelMap::keys() const
{
    QStringList keys;
    keys.reserve(size());
    for (const Entry &entry : m_entries)
        keys << entry.first;
    return keys;
}

// Order doesn't count. With equal sizes and unique keys, finding each entry of `a` in `b` is
// enough; no check the other way is needed.
bool operator==(const ChannelMap &a, const ChannelMap &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &[key, value] : a) {
        const ChannelMap::Entry *other = b.find(key);
        if (!other || !(other->second == value))
            return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const ChannelValue &value)
{
    QDebugStateSaver saver(debug);
    // Without noquote, QDebug would put quotes around the text and escape those already in it; the
    // saver gives the caller's settings back.
    debug.noquote() << value.debugText();
    return debug;
}

std::ostream &operator<<(std::ostream &stream, const ChannelValue &value)
{
    return stream << value.debugText().toStdString();
}

} // namespace velkor
