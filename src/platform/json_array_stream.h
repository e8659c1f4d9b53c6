#pragma once

// The elements of a JSON array whose text comes in pieces (a file read a piece at a time), found as
// forEachJsonArrayElement finds them in a whole text - the same parts, the same refusals with the same messages -
// while only the element being read is held: a long list costs the memory of its longest element, never of the
// whole text. An element that lies whole in one piece is handed on as a part of that piece, without a copy.
//
// An element's strings and keys are weighed as it is read (jsonTextWeight of their bytes): one that weighs more
// than `maxElementValues` is refused as parseJson would refuse it, before the rest of it is held.

#include "platform/json_text_split.h"

#include <QString>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace velkor {

class JsonArrayElementStream {
public:
    JsonArrayElementStream(std::size_t maxElements, JsonElementVisitor take,
                           std::size_t maxElementValues = std::numeric_limits<std::size_t>::max(),
                           std::size_t outerDepth = 0);

    // Reads the next piece of the text; false once the walk has ended, refused or stopped by `take`.
    bool feed(std::string_view piece);
    // The text has ended: true when it held one whole array and `take` took every element.
    bool finish();

    // Why the walk was refused, for the log; what `take` said when it stopped the walk is the caller's own.
    const QString &error() const { return m_error; }
    // Where the part being handed to `take` starts, from the text's start.
    std::size_t partOffset() const { return m_partStart; }
    // `take` stopped the walk.
    bool stopped() const { return m_place == Place::stopped; }

private:
    enum class Place { byteOrderMark, beforeOpen, firstPart, nextPart, inPart, afterPart, afterClose, refused, stopped };
    enum class Kind { string, container, bare };

    void startPart(char first);
    // Scans the part from piece[at]; where it ends in the piece (one past), or npos when it goes on.
    std::size_t scanPart(std::string_view piece, std::size_t at);
    void endPart(std::string_view text);
    void refuse(const QString &why);
    // Where the array stands when the text ends at `m_offset`.
    void endOfText();
    bool weigh(std::size_t bytes);

    std::size_t m_maxElements;
    JsonElementVisitor m_take;
    std::size_t m_maxElementValues;
    std::size_t m_maxDepth;

    Place m_place = Place::byteOrderMark;
    std::string m_heldMark; // the start of the text while it may still be a byte order mark
    std::size_t m_offset = 0; // of the next byte, from the text's start
    std::size_t m_count = 0;
    QString m_error;

    // The part being read.
    Kind m_kind = Kind::bare;
    std::size_t m_partStart = 0;
    std::string m_part; // its bytes from earlier pieces
    std::size_t m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    int m_uncounted = 0;           // bytes of a "\\u" escape still to come
    std::size_t m_stringBytes = 0; // of the string being read
    std::size_t m_weight = 0;      // of the part's strings ended so far
};

} // namespace velkor
