#include "platform/json_array_file.h"

#include "platform/atomic_file.h"

namespace velkor {

JsonArrayFileReading readJsonArrayFile(const QString &path, qint64 maxBytes)
{
    JsonArrayFileReading reading;
    const FileReadResult file = readFile(path, maxBytes);
    if (file.status == FileReadResult::Status::missing)
        return reading;
    reading.status = JsonArrayFileReading::Status::unusable;
    if (!file.ok()) {
        reading.error = file.error;
        return reading;
    }
    JsonParseResult parsed = parseJson(file.bytes, maxJsonNodesFor(maxBytes));
    if (!parsed.ok()) {
        reading.error = parsed.error;
        return reading;
    }
    if (!parsed.value->is_array()) {
        reading.error = QStringLiteral("not an array");
        return reading;
    }
    reading.status = JsonArrayFileReading::Status::ok;
    reading.array = std::move(*parsed.value);
    return reading;
}

} // namespace velkor
