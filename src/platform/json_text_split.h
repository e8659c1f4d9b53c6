#pragma once

// Splitting the text of a large JSON array or object into the texts of its elements or members, so that each is
// parsed on its own (parseJson, with all its limits) and a file of many records never becomes one tree: a history
// of a million shots costs the memory of its records, not some ten times its size in JSON values.
//
// The split only finds where each part begins and ends (brackets outside strings); it does not judge the parts.
// A part that is not JSON is found when it is parsed, so a caller that parses every part judges the whole text.

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace velkor {

struct JsonMemberText {
    std::string_view key;   // the key as written, quotes and escapes included: parseJson gives its text
    std::string_view value; // the value as written
};

// The first character of the value the text holds, after a leading UTF-8 byte order mark and white space; 0 for a
// text of white space alone. '[' is an array, '{' an object.
char jsonTextOpening(std::string_view text);

// The texts of the elements of the array that `text` holds, in order. Nothing (with why, for the log) when the
// text is not one array: another value, brackets that do not close, or anything after the array.
std::optional<std::vector<std::string_view>> splitJsonArrayText(std::string_view text, QString *error = nullptr);
// The same for the members of an object, in order, repeated keys included.
std::optional<std::vector<JsonMemberText>> splitJsonObjectText(std::string_view text, QString *error = nullptr);

} // namespace velkor
