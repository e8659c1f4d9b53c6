#pragma once

// Reads a file that holds one JSON array, as the list stores keep their records: nothing there, something there
// that is not a readable array (with why), or the array.

#include "platform/json_io.h"

#include <QString>

namespace velkor {

struct JsonArrayFileReading {
    enum class Status { missing, unusable, ok };
    Status status = Status::missing;
    QString error; // when unusable
    Json array;    // when ok
};

JsonArrayFileReading readJsonArrayFile(const QString &path, qint64 maxBytes);

} // namespace velkor
