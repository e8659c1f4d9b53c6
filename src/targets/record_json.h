#pragma once

#include "platform/number_format.h" // truncateToInt

// Readers shared by the stage records and the shot row. They are neither tolerant nor strict: a missing key or
// null takes the field's default, a whole number may be given as a real (cut toward zero), texts are trimmed, and
// nothing is clamped; but a present value of the wrong JSON type fails the whole record with RecordTypeError.

#include "platform/json_io.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace velkor {

// A record field held a JSON value of the wrong type (a number where a text belongs, an object for a list).
class RecordTypeError : public std::runtime_error {
public:
    explicit RecordTypeError(std::string_view key, std::string_view expected);
};

// A JSON number as a whole number: integers saturate at the int limits, reals go through truncateToInt.
// The value must be a number.
int jsonNumberToInt(const Json &number);

// The member `key` of `object` unless it is missing or null.
const Json *presentMember(const Json &object, std::string_view key);

QString readRecordText(const Json &object, std::string_view key, const QString &fallback);
// The text exactly as stored, without trimming.
QString readRecordRawText(const Json &object, std::string_view key, const QString &fallback);
int readRecordWhole(const Json &object, std::string_view key, int fallback);
std::optional<int> readRecordOptionalWhole(const Json &object, std::string_view key);
double readRecordReal(const Json &object, std::string_view key, double fallback);
// True only for the JSON literal true; any other value, of any type, is false.
bool readRecordSwitch(const Json &object, std::string_view key);

// The array under `key` (nullptr when missing or null); any other type fails.
const Json *readRecordArray(const Json &object, std::string_view key);

// A list of records: elements that are not objects are skipped, the others read by `readOne`.
template <typename Record, typename Reader>
QList<Record> readRecordList(const Json &object, std::string_view key, const QList<Record> &fallback, Reader readOne)
{
    const Json *array = readRecordArray(object, key);
    if (!array)
        return fallback;
    QList<Record> records;
    for (const Json &element : *array) {
        if (element.is_object())
            records.append(readOne(element));
    }
    return records;
}

} // namespace velkor
