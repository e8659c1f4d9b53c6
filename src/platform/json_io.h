#pragma once

// JSON on nlohmann::ordered_json: key order survives a read and a write, 5 and 5.0 stay apart, and reals are
// written with a decimal point ("4.0"). Three families of helpers:
// - tolerant readers for settings: a missing key, a wrong type or a non-finite number gives the default, and the
//   result is then clamped to the caller's range;
// - strict readers for formats that must be rejected when bad: they throw `FormatError` with the Polish user text;
// - writers giving the compact form and the two-space form, both without a final line feed.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkor {

using Json = nlohmann::ordered_json;

// ---- text conversion -------------------------------------------------------------------------------------------

std::string toUtf8(const QString &text);
QString fromUtf8(std::string_view text);

// ---- errors ------------------------------------------------------------------------------------------------------

// A file or record that a strict reader rejects. `userText()` is the Polish text the user sees; what() holds the
// same text in UTF-8 so that it survives being passed along as a std::exception.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &userText);
    const QString &userText() const { return m_userText; }

private:
    QString m_userText;
};

// ---- parsing and writing ------------------------------------------------------------------------------------------

struct JsonParseResult {
    std::optional<Json> value;
    QString error;         // parser message when `value` is empty
    bool tooLarge = false; // refused for holding more values than the parse allowed, not for its syntax
    // Members whose key came again later in their object: the value holds the last of them only, so a writer of
    // what was read drops the others.
    std::size_t repeatedKeys = 0;
    bool ok() const { return value.has_value(); }
};

// Limits every parse holds to. Deeper nesting is refused before it is built, so that no reader, copy or writer
// of a parsed value recurses deeper than this; the member count keeps key look-ups on a parsed object short.
inline constexpr int maxJsonDepth = 128;
inline constexpr std::size_t maxJsonObjectMembers = 10'000;
// Every value (object, array, text, number, true, false, null) is one node of the tree, and a node costs far more
// memory than its text: "[]," is three bytes of text and some fifty bytes of tree, so a few megabytes of text
// could otherwise take gigabytes. Our own files have some 10 to 15 bytes of text a value: the largest text any
// store parses as one tree (the 32 MiB stage library, or a 64 MiB session history) holds under 5 million.
// A text (a string or a key) also counts one value for every jsonTextBytesPerValue bytes of it: a long text costs
// its bytes in the tree and twice again once read into a QString, so the limits below hold a file of one long
// text as they hold one of many values. A text longer than the limit allows is refused before it is built.
inline constexpr std::size_t maxJsonNodes = 10'000'000;
inline constexpr std::size_t jsonTextBytesPerValue = 16;
// Every text parses with at least this many values allowed, so that small files never meet the limit below.
inline constexpr std::size_t minJsonNodes = 100'000;
// The value limit for a text of at most `textBytes` (a store's file size cap, or one part of a split file): one
// value per ten bytes, between minJsonNodes and maxJsonNodes. What this program writes never comes near it, and
// a hostile text ("[[],[],…]", three bytes and some fifty bytes of tree a value) is refused when its tree has
// grown to a few times the bytes the store takes, not to a gigabyte.
std::size_t maxJsonNodesFor(std::int64_t textBytes);
// The value limit of a file read whole as one tree (settings, the calibration profile, a scene's session file),
// from the file's size cap: one value per thirty bytes, at least minJsonNodes. Such files hold some ten values in
// a kilobyte; a hostile one is refused with a tree of a few times its cap, where the limit of its bytes would let
// it take some twenty times.
std::size_t maxJsonTreeNodesFor(std::int64_t capBytes);
// The value limit of one entry of a list read entry by entry (a profile, a mark, a session of a backup): what one
// entry of ours holds is far below it, and one hostile entry filling its file builds a tree of a few megabytes
// instead of some ten times its text.
inline constexpr std::size_t maxJsonEntryNodes = minJsonNodes;
// Every value of the tree, `value` itself included, and its texts' bytes (jsonTextBytesPerValue): what parseJson
// counts against its limit, so that a writer can refuse what its reader would.
std::size_t countJsonValues(const Json &value);
// What a text of `bytes` bytes counts beyond its own value (a key counts only this).
inline constexpr std::size_t jsonTextWeight(std::size_t bytes) { return bytes / jsonTextBytesPerValue; }

// Parses UTF-8 JSON text without throwing. A leading UTF-8 byte order mark is skipped. Text nested deeper than
// maxJsonDepth arrays and objects, or with an object of more than maxJsonObjectMembers members, is refused like
// text that is not JSON, and so is text holding a NUL byte anywhere. Text with more than `maxNodes` values is
// refused with `tooLarge` set; a text long enough to hold that many has its values counted first, without a tree,
// so that it is refused before any of it is built. The memory a refused text of a megabyte or more took is
// handed back to the system (returnFreedMemory). A number too large for a double ("1e400") reads as an
// infinite real, which the tolerant readers take as their default and the strict ones refuse, instead of failing
// the whole text.
JsonParseResult parseJson(std::string_view utf8, std::size_t maxNodes = maxJsonNodes);
JsonParseResult parseJson(const QByteArray &utf8, std::size_t maxNodes = maxJsonNodes);
// Whether the text is JSON that parseJson takes, checked without building it: memory grows with the nesting
// and the longest string only. Empty when it is; else why, for the log. A string or key longer than
// `maxTextBytes` refuses the text before any of it is read as JSON.
QString jsonTextError(std::string_view utf8, std::size_t maxTextBytes = std::numeric_limits<std::size_t>::max());
// Shorthand for tolerant callers that only care whether it parsed.
std::optional<Json> tryParseJson(const QByteArray &utf8, std::size_t maxNodes = maxJsonNodes);
// For strict callers: the parsed value, or FormatError(userText) when the text is not JSON.
Json parseJsonOrThrow(const QByteArray &utf8, const QString &userText, std::size_t maxNodes = maxJsonNodes);

// `{"a":1,"b":[2.0]}`: no spaces, no final line feed. Reals are written as formatShortestReal writes them, so
// they always read back as reals ("4.0", "1000000000000000.0", "2.5e-7"); non-finite reals are written as null.
std::string toCompactJson(const Json &value);
// Two-space indentation, ": " after keys, no final line feed; empty objects and arrays stay "{}" and "[]".
std::string toIndentedJson(const Json &value);
QByteArray toCompactJsonBytes(const Json &value);
QByteArray toIndentedJsonBytes(const Json &value);

// A QString as a JSON string value.
inline Json jsonString(const QString &text) { return Json(toUtf8(text)); }

// Whether the object `read` has a member whose key the object `written` lacks: what a value read from `read` and
// written back as `written` drops (a member a newer program or a hand added). One level only; a non-object
// `read` has no members, and every member of it is beyond a `written` that is no object.
bool hasMemberBeyond(const Json &read, const Json &written);

// ---- tolerant readers --------------------------------------------------------------------------------------------
// `object` may be anything: a non-object simply has no keys. Numbers read as double accept integers and reals;
// readInt takes a real number truncated toward zero. Clamping happens after the default is chosen, so a default
// outside the range is clamped too.

// The member `key` when `object` is an object that has it, else nullptr.
const Json *findMember(const Json &object, std::string_view key);

// A finite number (integer or real) as double; nothing for any other type or a missing key.
std::optional<double> optionalNumber(const Json &object, std::string_view key);

double readDouble(const Json &object, std::string_view key, double fallback);
double readDouble(const Json &object, std::string_view key, double fallback, double minimum, double maximum);
std::int64_t readInt(const Json &object, std::string_view key, std::int64_t fallback);
std::int64_t readInt(const Json &object, std::string_view key, std::int64_t fallback, std::int64_t minimum,
                     std::int64_t maximum);
bool readBool(const Json &object, std::string_view key, bool fallback);
QString readString(const Json &object, std::string_view key, const QString &fallback);

// A JSON number as people read it: whole values (also reals like 3.0) without a decimal part, others in their
// shortest form ("2.5", "0.1"). The value must be a number.
QString wholeOrShortestNumberText(const Json &number);

// ---- strict readers ---------------------------------------------------------------------------------------------
// Each throws FormatError(userText) when the value is missing (require…) or has the wrong type (both). The
// optional… forms treat a missing key and null alike as "absent".

const Json &requireObject(const Json &value, const QString &userText);
const Json &requireArray(const Json &value, const QString &userText);
const Json &requireMember(const Json &object, std::string_view key, const QString &userText);

// A finite JSON number, integer or real.
double requireNumber(const Json &object, std::string_view key, const QString &userText);
// A JSON integer: 5 passes, 5.0 does not.
std::int64_t requireInteger(const Json &object, std::string_view key, const QString &userText);
bool requireBool(const Json &object, std::string_view key, const QString &userText);
QString requireString(const Json &object, std::string_view key, const QString &userText);

std::optional<double> optionalStrictNumber(const Json &object, std::string_view key, const QString &userText);
std::optional<std::int64_t> optionalStrictInteger(const Json &object, std::string_view key, const QString &userText);
std::optional<bool> optionalStrictBool(const Json &object, std::string_view key, const QString &userText);
std::optional<QString> optionalStrictString(const Json &object, std::string_view key, const QString &userText);

// Whether `value` is a JSON integer (signed or unsigned), as opposed to a real.
inline bool isJsonInteger(const Json &value) { return value.is_number_integer(); }

} // namespace velkor
