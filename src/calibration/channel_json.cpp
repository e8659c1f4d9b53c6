/*
 * Converts values between the camera's channel form and JSON, and renders channel values as text.
 * All three functions switch on the kind of value and call themselves for the items of a list; the
 * two converters do the same for maps, so nested data keeps its shape.
 */
#include "calibration/channel_json.h"

#include "platform/number_format.h"

#include <QStringList>

namespace velkor {

Json channelToJson(const ChannelValue &value)
{
    // The results are dereferenced unchecked because type() has just matched. A new type needs its
    // own case, or it ends at the null after the switch.
    switch (value.type()) {
    case ChannelValue::Type::Null:
    case ChannelValue::Type::Bytes:
        return nullptr;
    case ChannelValue::Type::Bool:
        return *value.toBool();
    case ChannelValue::Type::Int:
        return static_cast<std::int64_t>(*value.toInt());
    case ChannelValue::Type::Double:
        return *value.toDouble();
    case ChannelValue::Type::String:
        return jsonString(*value.toString());
    case ChannelValue::Type::List: {
        Json list = Json::array();
        for (const ChannelValue &item : value.toList())
            list.push_back(channelToJson(item));
        return list;
    }
    case ChannelValue::Type::Map: {
        Json object = Json::object();
        for (const auto &[key, item] : value.toMap())
            object[toUtf8(key)] = channelToJson(item);
        return object;
    }
    }
    return nullptr;
}

ChannelValue jsonToChannel(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // The JSON parser stores non-negative integers as unsigned and negative ones as signed, so a
    // parsed 5 takes this branch and -5 the next; both become qint64.
    if (value.is_number_unsigned())
        return static_cast<qint64>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<qint64>(value.get<std::int64_t>());
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_string())
        return fromUtf8(value.get_ref<const std::string &>());
    if (value.is_array()) {
        ChannelList list;
        for (const Json &item : value)
            list.append(jsonToChannel(item));
        return list;
    }
    if (value.is_object()) {
        ChannelMap map;
        for (const auto &[key, item] : value.items())
            map.insert(fromUtf8(key), jsonToChannel(item));
        return map;
    }
    // JSON null ends here, as does any kind not tested above.
    return {};
}

QString channelText(const ChannelValue &value, const QString &missing)
{
    switch (value.type()) {
    case ChannelValue::Type::Bool:
        return *value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ChannelValue::Type::Int:
        return QString::number(*value.toInt());
    case ChannelValue::Type::Double:
        return formatShortestReal(*value.toDouble());
    case ChannelValue::Type::String:
        return *value.toString();
    case ChannelValue::Type::List: {
        // Items follow the same rules, so with "?" as `missing` the list [1, null] reads "1, ?".
        // An empty list gives an empty text, not `missing`.
        QStringList parts;
        for (const ChannelValue &item : value.toList())
            parts << channelText(item, missing);
        return parts.join(QStringLiteral(", "));
    }
    case ChannelValue::Type::Null:
    case ChannelValue::Type::Bytes:
    case ChannelValue::Type::Map:
        break;
    }
    return missing;
}

} // namespace velkor
