#include "records/session_history_json_cache.h"

#include "platform/json_io.h"

#include <vector>

namespace velkor {

void SessionHistoryJsonCache::adopt(const QByteArray &bytes)
{
    m_byId.clear();
    m_records.clear();
    m_bytes = bytes;
}

void SessionHistoryJsonCache::remember(const QString &id, qsizetype index, std::string_view text)
{
    const qsizetype offset = text.data() - m_bytes.constData();
    Q_ASSERT(offset >= 0 && offset + qsizetype(text.size()) <= m_bytes.size());
    m_byId.insert(id, {index, offset, static_cast<qsizetype>(text.size())});
}

void SessionHistoryJsonCache::keepRecords(const QList<SessionRecord> &records)
{
    m_records = records;
}

void SessionHistoryJsonCache::clear()
{
    m_byId.clear();
    m_records.clear();
    m_bytes.clear();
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
    for (const SessionRecord &record : records) {
        const auto found = m_byId.constFind(record.id);
        if (found != m_byId.cend() && found->index < m_records.size() && m_records[found->index] == record) {
            parts.push_back({m_bytes.constData() + found->offset, found->length});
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
        byId.insert(records[i].id, {i, array.bytes.size(), part.length});
        array.bytes.append(part.data, part.length);
    }
    array.bytes.append(']');
    m_byId = std::move(byId);
    m_records = records;
    m_bytes = array.bytes;
    return array;
}

} // namespace velkor
