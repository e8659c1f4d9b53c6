/*
 * Keeps a JSON object in a file and changes it by reading the whole file, altering the members in
 * memory and writing it all back. Before writing, a change is held to the same limits the reader
 * applies. The methods ending in Now work on the calling thread, and the task-returning ones hand
 * the same work to a WriteChain. As a change is a read followed by a write, changes of one file
 * must run one after another, or the later write drops the earlier one.
 */
#include "platform/keyed_json_file.h"

#include "platform/chain_read.h"
#include "platform/write_chain.h"

#include <memory>
#include <utility>

namespace velkor {

namespace {

// The file is taken by value and copied into the job, so the caller's object may be gone before
// the job runs.
QCoro::Task<KeyedJsonFile::Content> readAfterQueuedJobs(WriteChain &chain, KeyedJsonFile file)
{
    QCoro::Task<ChainRead<KeyedJsonFile::Content>> reading =
        readOnChain<KeyedJsonFile::Content>(chain, [file] { return file.readNow(); });
    ChainRead<KeyedJsonFile::Content> read = co_await reading;
    // A read that yielded no content becomes an unreadable one, so callers need to look only at
    // the status.
    if (!read.value) {
        KeyedJsonFile::Content failed;
        failed.status = KeyedJsonFile::Content::Status::unreadable;
        failed.error = read.error;
        co_return failed;
    }
    co_return std::move(*read.value);
}

} // namespace

const Json *KeyedJsonFile::Content::member(const QString &key) const
{
    return findMember(members, toUtf8(key));
}

std::size_t KeyedJsonFile::maxValues()
{
    return maxJsonTreeNodesFor(maxBytes);
}

KeyedJsonFile::KeyedJsonFile(QString path, Layout layout)
    : m_path(std::move(path)), m_layout(layout)
{
}

KeyedJsonFile::Content KeyedJsonFile::readNow() const
{
    Content content;
    removeLeftoverTemporaries(m_path); // what a writer killed mid-write left beside the file
    FileReadResult read = readFile(m_path, maxBytes);
    switch (read.status) {
    case FileReadResult::Status::missing:
        // Returned as constructed and without an error text, unlike a file that exists but cannot
        // be read.
        return content;
    case FileReadResult::Status::unreadable:
        content.status = Content::Status::unreadable;
        content.error = read.error;
        return content;
    case FileReadResult::Status::ok:
        break;
    }
    JsonParseResult parsed = parseJson(read.bytes, maxValues());
    if (!parsed.ok()) {
        content.status = Content::Status::malformed;
        content.error = parsed.error;
        return content;
    }
    // Text such as [1, 2] is valid JSON but has no keys to look members up by, so it counts as
    // malformed.
    if (!parsed.value->is_object()) {
        content.status = Content::Status::malformed;
        content.error = QStringLiteral("%1 does not hold a JSON object").arg(m_path);
        return content;
    }
    content.status = Content::Status::ok;
    content.members = std::move(*parsed.value);
    return content;
}

// The callback runs even when the read failed. It then gets the members as constructed, not the
// old ones, and can tell from the status.
WriteResult KeyedJsonFile::changeNow(const Change &change) const
{
    Content content = readNow();
    change(content);
    // The callback may replace the members outright, for instance with an array, which readNow
    // would refuse.
    if (!content.members.is_object())
        return WriteResult::failure(QStringLiteral("a change of %1 left no JSON object").arg(m_path));
    // What the next read would refuse is not written: the file would be moved aside then, every member with it.
    if (content.members.size() > maxJsonObjectMembers) {
        return WriteResult::failure(QStringLiteral("%1 would hold %2 members, more than the %3 its reader takes")
                                        .arg(m_path)
                                        .arg(content.members.size())
                                        .arg(maxJsonObjectMembers));
    }
    // Checked apart from the member count, since a few members can nest a great many values.
    if (const std::size_t values = countJsonValues(content.members); values > maxValues()) {
        return WriteResult::failure(QStringLiteral("%1 would hold %2 values, more than the %3 its reader takes")
                                        .arg(m_path)
                                        .arg(values)
                                        .arg(maxValues()));
    }
    const QByteArray bytes =
        m_layout == Layout::indented ? toIndentedJsonBytes(content.members) : toCompactJsonBytes(content.members);
    // The size is known only once the text is made: the same members take more bytes indented than
    // compact.
    if (const WriteResult fits = checkWriteSize(m_path, bytes.size(), maxBytes); !fits)
        return fits;
    // Whatever could not be read stays on the disk under another name rather than vanishing under this write.
    return replaceUnreadableAndWrite(m_path, content.broken() || content.damaged, bytes);
}

WriteResult KeyedJsonFile::setNow(const QString &key, const Json &entry) const
{
    return changeNow([&key, &entry](Content &content) { content.members[toUtf8(key)] = entry; });
}

// An absent key gets no early exit; the file is written again all the same.
WriteResult KeyedJsonFile::removeNow(const QString &key) const
{
    return changeNow([&key](Content &content) { content.members.erase(toUtf8(key)); });
}

QCoro::Task<KeyedJsonFile::Content> KeyedJsonFile::read(WriteChain &chain) const
{
    return readAfterQueuedJobs(chain, *this);
}

QCoro::Task<WriteResult> KeyedJsonFile::change(WriteChain &chain, Change change) const
{
    // The job owns copies of the file and the callback, as it may run after this object and the
    // caller's arguments are gone.
    WriteChain::Job job = [file = *this, change = std::move(change)] { return file.changeNow(change); };
    return chain.run(std::move(job));
}

QCoro::Task<WriteResult> KeyedJsonFile::set(WriteChain &chain, QString key, Json entry) const
{
    // setNow takes references, which here point to the job's own captures and so stay valid while
    // it runs.
    WriteChain::Job job = [file = *this, key = std::move(key), entry = std::move(entry)] {
        return file.setNow(key, entry);
    };
    return chain.run(std::move(job));
}

QCoro::Task<WriteResult> KeyedJsonFile::remove(WriteChain &chain, QString key) const
{
    WriteChain::Job job = [file = *this, key = std::move(key)] { return file.removeNow(key); };
    return chain.run(std::move(job));
}

} // namespace velkor
