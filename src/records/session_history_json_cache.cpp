#include "records/session_history_json_cache.h"

#include "platform/atomic_file.h"
#include "platform/file_size_limits.h"
#include "platform/json_io.h"

#include <functional>
#include <vector>

namespace velkor {

void SessionHistoryJsonCache::begin(const QString &path)
{
    clear();
    m_filePath = path;
}

void SessionHistoryJsonCache::remember(const QString &id, qsizetype index, qint64 offset, std::string_view text)
{
    m_byId.insert(id, {index, offset, static_cast<qsizetype>(text.size()), true, std::hash<std::string_view>()(text)});
}

void SessionHistoryJsonCache::takeFileBytes()
{
    if (m_filePath.isEmpty() || m_byId.isEmpty())
        return;
    // Nothing read (the file gone, or grown past the cap) leaves every text to be made anew.
    m_bytes = readFile(m_filePath, file_size_limit::sessionHistory).bytes;
    m_filePath.clear();
}

const char *SessionHistoryJsonCache::textOf(const Text &text) const
{
    if (text.offset < 0 || text.offset + text.length > m_bytes.size())
        return nullptr;
    const char *data = m_bytes.constData() + text.offset;
    if (text.inFileRead && std::hash<std::string_view>()(std::string_view(data, std::size_t(text.length))) != text.hash)
        return nullptr; // the file was changed since it was read
    return data;
}

void SessionHistoryJsonCache::keepRecords(const QList<SessionRecord> &records)
{
    m_records = records;
}

void SessionHistoryJsonCache::clear()
{
    m_filePath.clear();
    m_byId.clear();
    m_records.clear();
    m_bytes = {};
}

SessionHistoryJsonCache::Array SessionHistoryJsonCache::arrayOf(const QList<SessionRecord> &records, qint64 maxBytes)
{
    // Each record's text: a part of the buffer when the record is the one it was read or written as, else a
    // text made now and kept in `made` until the array is built.
    struct Part {
        const char *data;
        qsizetype length;
    };
    std::vector<Part> parts;
    parts.reserve(static_cast<std::size_t>(records.size()));
    QList<QByteArray> made;
    Array array;
    array.size = 2 + (records.isEmpty() ? 0 : records.size() - 1);
    takeFileBytes();
    for (const SessionRecord &record : records) {
        const auto found = m_byId.constFind(record.id);
        const char *text = found != m_byId.cend() && found->index < m_records.size() &&
                                   m_records[found->index] == record
                               ? textOf(*found)
                               : nullptr;
        if (text) {
            parts.push_back({text, found->length});
        } else {
            made.append(toCompactJsonBytes(record.toJson()));
            parts.push_back({made.constLast().constData(), made.constLast().size()});
        }
        array.size += parts.back().length;
    }
    if (array.size > maxBytes) {
        array.tooLarge = true;
        return array;
    }

    array.bytes.reserve(array.size);
    array.bytes.append('[');
    QHash<QString, Text> byId;
    byId.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            array.bytes.append(',');
        const Part &part = parts[static_cast<std::size_t>(i)];
        byId.insert(records[i].id, {i, array.bytes.size(), part.length, false, 0});
        array.bytes.append(part.data, part.length);
    }
    array.bytes.append(']');
    m_byId = std::move(byId);
    m_records = records;
    m_bytes = array.bytes;
    return array;
}

} // namespace velkor
