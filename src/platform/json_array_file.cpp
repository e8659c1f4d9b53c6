#include "platform/json_array_file.h"

#include "platform/atomic_file.h"
#include "platform/json_text_split.h"

#include <string_view>

namespace velkor {

JsonArrayFileReading readJsonArrayFile(const QString &path, qint64 maxBytes, std::size_t maxElements,
                                       const JsonArrayElementTaker &take)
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
    const std::string_view text(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
    // Another value is refused unparsed, after a check that it is JSON at all, as a parse of the whole would; a
    // text longer than an element may hold is refused before it is checked.
    if (jsonTextOpening(text) != '[') {
        const QString notJson = jsonTextError(text, maxJsonEntryNodes * jsonTextBytesPerValue);
        reading.error = notJson.isEmpty() ? QStringLiteral("not an array") : notJson;
        return reading;
    }
    QString error;
    const bool whole = forEachJsonArrayElement(
        text, maxElements,
        [&](std::string_view element) {
            JsonParseResult parsed = parseJson(element, maxJsonEntryNodes);
            if (!parsed.ok()) {
                error = parsed.error;
                return false;
            }
            take(std::move(*parsed.value));
            return true;
        },
        &error);
    if (!whole) {
        reading.error = error;
        return reading;
    }
    reading.status = JsonArrayFileReading::Status::ok;
    return reading;
}

} // namespace velkor
