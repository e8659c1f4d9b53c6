#include "platform/json_array_stream.h"

#include "platform/json_io.h"

#include <utility>

namespace velkor {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t notEnded = std::string_view::npos;
// A part's buffer larger than this is handed back once the part is taken: a long element once read keeps no
// memory for the rest of the walk.
constexpr std::size_t keptPartCapacity = std::size_t(4) << 20;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBareStart(char c)
{
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool endsBare(char c)
{
    return isSpace(c) || c == ',' || c == ']' || c == '}';
}

} // namespace

JsonArrayElementStream::JsonArrayElementStream(std::size_t maxElements, JsonElementVisitor take,
                                               std::size_t maxElementValues, std::size_t outerDepth)
    : m_maxElements(maxElements), m_take(std::move(take)), m_maxElementValues(maxElementValues)
{
    // The file's own nesting counts, not the part's: the array itself is one level.
    const std::size_t containerDepth = outerDepth + 1;
    m_maxDepth = containerDepth < std::size_t(maxJsonDepth) ? std::size_t(maxJsonDepth) - containerDepth : 0;
}

void JsonArrayElementStream::refuse(const QString &why)
{
    m_error = why;
    m_place = Place::refused;
}

bool JsonArrayElementStream::weigh(std::size_t bytes)
{
    if (m_weight + jsonTextWeight(bytes) <= m_maxElementValues)
        return true;
    refuse(QStringLiteral("JSON text with more than %1 values").arg(m_maxElementValues));
    return false;
}

void JsonArrayElementStream::startPart(char first)
{
    m_partStart = m_offset;
    m_part.clear();
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
    m_stringBytes = 0;
    m_weight = 0;
    if (++m_count > m_maxElements) {
        refuse(QStringLiteral("a JSON array of more than %1 elements").arg(m_maxElements));
        return;
    }
    if (first == '"') {
        m_kind = Kind::string;
        m_inString = true;
    } else if (first == '{' || first == '[') {
        m_kind = Kind::container;
        if (++m_depth > m_maxDepth) {
            refuse(QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth));
            return;
        }
    } else if (isBareStart(first)) {
        m_kind = Kind::bare;
    } else {
        refuse(QStringLiteral("JSON value broken off at byte %1").arg(m_partStart));
        return;
    }
    m_place = Place::inPart;
}

std::size_t JsonArrayElementStream::scanPart(std::string_view piece, std::size_t at)
{
    for (std::size_t i = at; i < piece.size(); ++i) {
        const char c = piece[i];
        if (m_kind == Kind::bare) {
            if (endsBare(c))
                return i;
            if (c == '\0') {
                refuse(QStringLiteral("JSON value broken off at byte %1").arg(m_partStart));
                return notEnded;
            }
            continue;
        }
        if (m_inString) {
            // An escape counts as one byte and a "\u" escape's four digits as none, so that the weight never
            // passes what a parse counts: each escape is one byte of the text once read, or more.
            if (m_escaped) {
                m_escaped = false;
                if (c == 'u')
                    m_uncounted = 4;
            } else if (m_uncounted > 0 && c != '"' && c != '\\') {
                --m_uncounted;
            } else if (c == '\\') {
                m_uncounted = 0;
                m_escaped = true;
                ++m_stringBytes;
            } else if (c == '"') {
                m_uncounted = 0;
                m_inString = false;
                m_weight += jsonTextWeight(m_stringBytes);
                m_stringBytes = 0;
                if (m_weight > m_maxElementValues) {
                    refuse(QStringLiteral("JSON text with more than %1 values").arg(m_maxElementValues));
                    return notEnded;
                }
                if (m_kind == Kind::string)
                    return i + 1;
            } else {
                ++m_stringBytes;
            }
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            if (++m_depth > m_maxDepth) {
                refuse(QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth));
                return notEnded;
            }
        } else if (c == '}' || c == ']') {
            if (--m_depth == 0)
                return i + 1;
        }
    }
    return notEnded;
}

void JsonArrayElementStream::endPart(std::string_view text)
{
    m_place = Place::afterPart;
    if (!m_take(text))
        m_place = Place::stopped;
    m_part.clear();
    if (m_part.capacity() > keptPartCapacity)
        std::string().swap(m_part);
}

bool JsonArrayElementStream::feed(std::string_view piece)
{
    std::size_t i = 0;
    if (m_place == Place::byteOrderMark) {
        // The mark may come split between pieces: its bytes are held until it is whole or cannot be.
        while (i < piece.size() && m_heldMark.size() < byteOrderMark.size() &&
               piece[i] == byteOrderMark[m_heldMark.size()])
            m_heldMark.push_back(piece[i++]);
        if (m_heldMark.size() < byteOrderMark.size() && i == piece.size())
            return true;
        m_place = Place::beforeOpen;
        if (m_heldMark.size() == byteOrderMark.size()) {
            m_offset = byteOrderMark.size();
            m_heldMark.clear();
        } else if (!m_heldMark.empty()) {
            // Not a mark after all: its bytes are the text's own.
            const std::string held = std::exchange(m_heldMark, {});
            if (!feed(held))
                return false;
        }
    }
    // Where the part being read starts in this piece, when it starts here: a part that ends in the same piece is
    // handed on as a view of it.
    std::size_t partFrom = notEnded;
    while (i < piece.size()) {
        const char c = piece[i];
        // Space outside the parts (an indented file's, mostly) is passed over in one step.
        if (m_place != Place::inPart && isSpace(c)) {
            std::size_t next = i + 1;
            while (next < piece.size() && isSpace(piece[next]))
                ++next;
            m_offset += next - i;
            i = next;
            continue;
        }
        switch (m_place) {
        case Place::byteOrderMark:
        case Place::refused:
        case Place::stopped:
            return false;
        case Place::beforeOpen:
            if (c == '[')
                m_place = Place::firstPart;
            else
                refuse(QStringLiteral("not a JSON array"));
            break;
        case Place::firstPart:
        case Place::nextPart:
            if (c == ']' && m_place == Place::firstPart) {
                m_place = Place::afterClose;
                break;
            }
            startPart(c);
            if (m_place != Place::inPart)
                return false;
            partFrom = i;
            break; // its first byte is taken; a bare part's first byte never ends it
        case Place::inPart: {
            const std::size_t end = scanPart(piece, i);
            if (m_place == Place::refused)
                return false;
            if (end == notEnded) {
                m_part.append(piece.substr(partFrom != notEnded ? partFrom : i));
                m_offset += piece.size() - i;
                // A long string is weighed as it comes, not once it is whole.
                return !m_inString || weigh(m_stringBytes);
            }
            if (partFrom != notEnded) {
                endPart(piece.substr(partFrom, end - partFrom));
            } else {
                m_part.append(piece.substr(i, end - i));
                endPart(m_part);
            }
            partFrom = notEnded;
            m_offset += end - i;
            i = end;
            if (m_place == Place::stopped)
                return false;
            continue;
        }
        case Place::afterPart:
            if (c == ',')
                m_place = Place::nextPart;
            else if (c == ']')
                m_place = Place::afterClose;
            else
                refuse(QStringLiteral("JSON separator missing at byte %1").arg(m_offset));
            break;
        case Place::afterClose:
            refuse(QStringLiteral("text after the JSON value"));
            break;
        }
        if (m_place == Place::refused)
            return false;
        ++m_offset;
        ++i;
    }
    // The part just started at the piece's last byte goes on in the next.
    if (partFrom != notEnded)
        m_part.append(piece.substr(partFrom));
    return m_place != Place::refused && m_place != Place::stopped;
}

void JsonArrayElementStream::endOfText()
{
    switch (m_place) {
    case Place::byteOrderMark:
    case Place::beforeOpen:
        refuse(QStringLiteral("not a JSON array"));
        return;
    case Place::firstPart:
    case Place::nextPart:
        // A part was due at the end: counted, as the whole text's walk counts it, then found broken off.
        if (++m_count > m_maxElements)
            refuse(QStringLiteral("a JSON array of more than %1 elements").arg(m_maxElements));
        else
            refuse(QStringLiteral("JSON value broken off at byte %1").arg(m_offset));
        return;
    case Place::inPart:
        if (m_kind != Kind::bare) {
            refuse(QStringLiteral("JSON value broken off at byte %1").arg(m_partStart));
            return;
        }
        // A number or literal runs to the end of the text; what should follow it is missing.
        endPart(m_part);
        if (m_place == Place::stopped)
            return;
        refuse(QStringLiteral("JSON separator missing at byte %1").arg(m_offset));
        return;
    case Place::afterPart:
        refuse(QStringLiteral("JSON separator missing at byte %1").arg(m_offset));
        return;
    case Place::afterClose:
    case Place::refused:
    case Place::stopped:
        return;
    }
}

bool JsonArrayElementStream::finish()
{
    if (m_place == Place::byteOrderMark && !m_heldMark.empty()) {
        const std::string held = std::exchange(m_heldMark, {});
        m_place = Place::beforeOpen;
        if (!feed(held))
            return false;
    }
    endOfText();
    return m_place == Place::afterClose;
}

} // namespace velkor
