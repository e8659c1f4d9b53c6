#pragma once

// Helpers for tests of the JSON records that settings stores write: a record with one value changed, as a row
// of a table of inputs makes it, and the keys of a written record with the kind of each number.

#include "platform/json_io.h"

#include <string>

namespace velkor::test {

// `object` with `key` set to `value`; a null `value` removes the key.
inline Json withValue(Json object, const char *key, const Json &value)
{
    if (value.is_null())
        object.erase(key);
    else
        object[key] = value;
    return object;
}

// The keys in their written order, each number marked ":int" or ":real": "limit:real length:int random ".
inline std::string keyKinds(const Json &object)
{
    std::string keys;
    for (const auto &[key, value] : object.items())
        keys += key + (value.is_number_integer() ? ":int " : value.is_number_float() ? ":real " : " ");
    return keys;
}

} // namespace velkor::test
