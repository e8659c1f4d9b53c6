#include "platform/json_text_split.h"

#include "platform/json_io.h"

#include <cstddef>

namespace velkor {

namespace {

constexpr std::size_t splitNotFound = std::string_view::npos;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the text proper starts: past a UTF-8 byte order mark, as parseJson skips it.
std::size_t splitTextStart(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

std::size_t skipJsonSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isJsonSpace(text[at]))
        ++at;
    return at;
}

// Just past the string that opens at `at` (its quote), or splitNotFound when it does not close.
std::size_t splitStringEnd(std::string_view text, std::size_t at)
{
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return splitNotFound;
}

bool isBarePartStart(char c)
{
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Just past the value that starts at `at`, or splitNotFound. A container ends where its brackets close, counted
// outside strings and without recursion, and is refused (with `*refusal` set) when it nests deeper than
// `maxDepth`; a bare value (number, literal) runs to the next separator. A bare part starts as a number or a
// literal does, so that a byte order mark or other stray byte before a value is not skipped by the part's own
// parse, and holds no NUL byte, which a parse would take for the end of its text.
std::size_t splitValueEnd(std::string_view text, std::size_t at, std::size_t maxDepth, QString *refusal)
{
    if (at >= text.size())
        return splitNotFound;
    const char first = text[at];
    if (first == '"')
        return splitStringEnd(text, at);
    if (first == '{' || first == '[') {
        std::size_t depth = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = splitStringEnd(text, i);
                if (i == splitNotFound)
                    return splitNotFound;
                --i;
            } else if (c == '{' || c == '[') {
                if (++depth > maxDepth) {
                    *refusal = QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth);
                    return splitNotFound;
                }
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return splitNotFound;
    }
    if (!isBarePartStart(first))
        return splitNotFound;
    std::size_t end = at;
    while (end < text.size() && !isJsonSpace(text[end]) && text[end] != ',' && text[end] != ']' && text[end] != '}') {
        if (text[end] == '\0')
            return splitNotFound;
        ++end;
    }
    return end;
}

// How deep the parts of a container at `outerDepth` may nest: the file's own nesting counts, not the part's.
std::size_t partDepthLimit(std::size_t outerDepth)
{
    const std::size_t containerDepth = outerDepth + 1;
    return containerDepth < std::size_t(maxJsonDepth) ? std::size_t(maxJsonDepth) - containerDepth : 0;
}

bool refuseSplit(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Walks the container that opens at the text's start with `open`, calling `takePart(at)` at the start of each part;
// `takePart` gives where the part ends or splitNotFound. True when the container closed and nothing followed it.
// A part that sets `*stopped` has given its own error, which is kept.
template <typename TakePart>
bool splitContainer(std::string_view text, char open, char close, QString *error, TakePart takePart,
                    const bool *stopped)
{
    std::size_t at = skipJsonSpace(text, splitTextStart(text));
    if (at >= text.size() || text[at] != open)
        return refuseSplit(error, QStringLiteral("not a JSON %1").arg(open == '[' ? "array" : "object"));
    at = skipJsonSpace(text, at + 1);
    if (at < text.size() && text[at] == close) {
        at = skipJsonSpace(text, at + 1);
        return at == text.size() || refuseSplit(error, QStringLiteral("text after the JSON value"));
    }
    for (;;) {
        const std::size_t end = takePart(at);
        if (end == splitNotFound)
            return !*stopped && refuseSplit(error, QStringLiteral("JSON value broken off at byte %1").arg(at));
        at = skipJsonSpace(text, end);
        if (at < text.size() && text[at] == ',') {
            at = skipJsonSpace(text, at + 1);
            continue;
        }
        if (at < text.size() && text[at] == close)
            break;
        return refuseSplit(error, QStringLiteral("JSON separator missing at byte %1").arg(at));
    }
    at = skipJsonSpace(text, at + 1);
    return at == text.size() || refuseSplit(error, QStringLiteral("text after the JSON value"));
}

} // namespace

char jsonTextOpening(std::string_view text)
{
    const std::size_t at = skipJsonSpace(text, splitTextStart(text));
    return at < text.size() ? text[at] : '\0';
}

bool isCompactJsonText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            i = splitStringEnd(text, i);
            if (i == splitNotFound)
                return false;
            --i;
        } else if (isJsonSpace(text[i])) {
            return false;
        }
    }
    return true;
}

bool forEachJsonArrayElement(std::string_view text, std::size_t maxElements, const JsonElementVisitor &take,
                             QString *error, std::size_t outerDepth)
{
    std::size_t count = 0;
    bool stopped = false;
    const std::size_t maxDepth = partDepthLimit(outerDepth);
    const bool whole = splitContainer(text, '[', ']', error, [&](std::size_t at) {
        if (++count > maxElements) {
            refuseSplit(error, QStringLiteral("a JSON array of more than %1 elements").arg(maxElements));
            stopped = true;
            return splitNotFound;
        }
        QString refusal;
        const std::size_t end = splitValueEnd(text, at, maxDepth, &refusal);
        if (!refusal.isEmpty()) {
            refuseSplit(error, refusal);
            stopped = true;
            return splitNotFound;
        }
        if (end != splitNotFound && !take(text.substr(at, end - at))) {
            stopped = true;
            return splitNotFound;
        }
        return end;
    }, &stopped);
    return whole;
}

bool forEachJsonObjectMember(std::string_view text, std::size_t maxMembers, const JsonMemberVisitor &take,
                             QString *error, std::size_t outerDepth)
{
    std::size_t count = 0;
    bool stopped = false;
    const std::size_t maxDepth = partDepthLimit(outerDepth);
    const bool whole = splitContainer(text, '{', '}', error, [&](std::size_t at) {
        if (++count > maxMembers) {
            refuseSplit(error, QStringLiteral("a JSON object of more than %1 members").arg(maxMembers));
            stopped = true;
            return splitNotFound;
        }
        if (at >= text.size() || text[at] != '"')
            return splitNotFound;
        const std::size_t keyEnd = splitStringEnd(text, at);
        if (keyEnd == splitNotFound)
            return splitNotFound;
        std::size_t valueAt = skipJsonSpace(text, keyEnd);
        if (valueAt >= text.size() || text[valueAt] != ':')
            return splitNotFound;
        valueAt = skipJsonSpace(text, valueAt + 1);
        QString refusal;
        const std::size_t valueEnd = splitValueEnd(text, valueAt, maxDepth, &refusal);
        if (!refusal.isEmpty()) {
            refuseSplit(error, refusal);
            stopped = true;
            return splitNotFound;
        }
        if (valueEnd != splitNotFound
            && !take({text.substr(at, keyEnd - at), text.substr(valueAt, valueEnd - valueAt)})) {
            stopped = true;
            return splitNotFound;
        }
        return valueEnd;
    }, &stopped);
    return whole;
}

} // namespace velkor
