#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QDebug;

namespace velkor {

class ChannelValue;
class ChannelMap;
using ChannelList = QList<ChannelValue>;

// One value of the standard method-channel codec: null, bool, 64-bit int, double, string, bytes, list or
// map with string keys. Ints and doubles stay apart (5 is not 5.0), because the native side reads some
// arguments as whole numbers and others as reals. Lists and maps are shared and immutable once wrapped,
// so copying a value is cheap.
class ChannelValue {
public:
    enum class Type { Null, Bool, Int, Double, String, Bytes, List, Map };

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : m_value(value) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    ChannelValue(Integer value) : m_value(static_cast<qint64>(value))
    {
    }
    template <std::floating_point Real>
    ChannelValue(Real value) : m_value(static_cast<double>(value))
    {
    }
    ChannelValue(const QString &value) : m_value(value) {}
    ChannelValue(QString &&value) : m_value(std::move(value)) {}
    // UTF-8 text; without this overload a string literal would become a bool.
    ChannelValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    ChannelValue(const QByteArray &bytes) : m_value(bytes) {}
    ChannelValue(ChannelList list);
    ChannelValue(ChannelMap map);

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }

    // Each answers nothing when the value holds another type; toInt does not accept a double and
    // toDouble does not accept an int. toNumber takes either.
    std::optional<bool> toBool() const;
    std::optional<qint64> toInt() const;
    std::optional<double> toDouble() const;
    std::optional<double> toNumber() const;
    std::optional<QString> toString() const;
    std::optional<QByteArray> toBytes() const;
    // An empty list or map for any other type: readers treat "not a map" as "no arguments".
    const ChannelList &toList() const;
    const ChannelMap &toMap() const;

    // The member `key` of a map; null when this is not a map or has no such key.
    const ChannelValue &operator[](QStringView key) const;

    // Same type and same content. Maps compare as maps: the same keys with equal values, in any order.
    friend bool operator==(const ChannelValue &a, const ChannelValue &b);

    // One line for logs and test failures: {"a": 1, "b": 2.0, "c": [null, true], "d": bytes(3)}.
    QString debugText() const;

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, std::shared_ptr<const ChannelList>,
                 std::shared_ptr<const ChannelMap>>
        m_value;
};

// A map of the codec: text keys, kept in insertion order (replies list their keys in a fixed order).
class ChannelMap {
public:
    using Entry = std::pair<QString, ChannelValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    ChannelMap() = default;
    ChannelMap(std::initializer_list<Entry> entries);

    // Replaces the value of an existing key in place, else appends the key at the end.
    void insert(const QString &key, ChannelValue value);
    bool remove(QStringView key);
    bool contains(QStringView key) const;
    // Null when the key is missing.
    const ChannelValue &value(QStringView key) const;
    const ChannelValue &operator[](QStringView key) const { return value(key); }

    QStringList keys() const;
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    friend bool operator==(const ChannelMap &a, const ChannelMap &b);

private:
    const Entry *find(QStringView key) const;

    std::vector<Entry> m_entries;
};

QDebug operator<<(QDebug debug, const ChannelValue &value);
// Lets test frameworks print values in failure messages.
std::ostream &operator<<(std::ostream &stream, const ChannelValue &value);

} // namespace velkor
