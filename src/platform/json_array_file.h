#pragma once

// Reads a file that holds one JSON array, as the list stores keep their records: nothing there, something there
// that is not a readable array (with why), or the array, handed on element by element.
//
// Each element is parsed on its own as the walk finds it, so the file never becomes one tree: a hostile list of
// empty lists costs what the caller keeps of its elements, not some fifty bytes of tree for every three of text.
// An element is refused past maxJsonEntryNodes values, so one element filling the file costs no more.

#include "platform/json_io.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace velkor {

struct JsonArrayFileReading {
    enum class Status { missing, unusable, ok };
    Status status = Status::missing;
    QString error; // when unusable
};

// Told each element of the array in turn, parsed.
using JsonArrayElementTaker = std::function<void(Json &&element)>;

// Reads the array at `path` (at most `maxBytes`) and hands `take` each element, in order, as it is found. A list
// of more than `maxElements` elements - more than the store could hold as its writer writes them - is unusable,
// refused as the walk passes that count. Elements are handed on before the rest of the file is known to be
// readable: the caller keeps what it took only when the status is ok. What `take` throws leaves the walk.
JsonArrayFileReading readJsonArrayFile(const QString &path, qint64 maxBytes, std::size_t maxElements,
                                       const JsonArrayElementTaker &take);

} // namespace velkor
