#pragma once

// Splitting the text of a large JSON array or object into the texts of its elements or members, so that each is
// parsed on its own (parseJson, with all its limits) and a file of many records never becomes one tree: a history
// of a million shots costs the memory of its records, not some ten times its size in JSON values.
//
// The split only finds where each part begins and ends (brackets outside strings); it does not judge the parts.
// A part that is not JSON is found when it is parsed, so a caller that parses every part judges the whole text.
//
// Each part is handed on as soon as it is found and nothing is kept per part, so that the walk itself costs no
// memory however many parts the text holds: a file of a hundred million `0,` costs what the caller keeps of them.
// A part is handed on before the rest of the text is known to be well formed: a caller uses what it took only
// when the walk as a whole succeeds. More parts than the caller's limit refuse the text as soon as they are seen.

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

namespace velkor {

struct JsonMemberText {
    std::string_view key;   // the key as written, quotes and escapes included: parseJson gives its text
    std::string_view value; // the value as written
};

// The first character of the value the text holds, after a leading UTF-8 byte order mark and white space; 0 for a
// text of white space alone. '[' is an array, '{' an object.
char jsonTextOpening(std::string_view text);

// Whether the text has no white space outside its strings, as the compact writer writes it.
bool isCompactJsonText(std::string_view text);

// Told the text of each part in turn; returns false to stop the walk (having set the error it means to give).
using JsonElementVisitor = std::function<bool(std::string_view element)>;
using JsonMemberVisitor = std::function<bool(const JsonMemberText &member)>;

// Hands `take` the text of each element of the array that `text` holds, in order. False (with why, for the log)
// when the text is not one array - another value, brackets that do not close, anything after the array, a
// number or literal that starts with another byte or holds a NUL - when it holds more than `maxElements`
// elements, when an element nests deeper than parseJson takes a whole file, or when `take` stopped the walk.
// `outerDepth` is how many arrays and objects hold `text` in its file (0 for the file's own text): the depth
// limit counts from the file, as a parse of the whole file would.
bool forEachJsonArrayElement(std::string_view text, std::size_t maxElements, const JsonElementVisitor &take,
                             QString *error = nullptr, std::size_t outerDepth = 0);
// The same for the members of an object, in order, repeated keys included.
bool forEachJsonObjectMember(std::string_view text, std::size_t maxMembers, const JsonMemberVisitor &take,
                             QString *error = nullptr, std::size_t outerDepth = 0);

} // namespace velkor
