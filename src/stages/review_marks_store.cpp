#include "stages/review_marks_store.h"

#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/write_chain.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velkor {

// Shared with the coroutines waiting on the chain, which may resume after the store has gone.
struct ReviewMarksStore::State {
    struct Queued {
        std::uint64_t id = 0;
        Change change;
    };

    QString path;
    QSet<QString> marks; // as the load and the writes that landed left them
    std::vector<Queued> queued;
    std::uint64_t nextId = 0;

    // The marks once every save queued has landed.
    QSet<QString> expected() const
    {
        QSet<QString> result = marks;
        for (const Queued &save : queued) {
            result.unite(save.change.set);
            result.subtract(save.change.cleared);
        }
        return result;
    }
};

ReviewMarksStore::ReviewMarksStore(QString path, QSet<QString> marksWithoutAFile)
    : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
    m_state->marks = std::move(marksWithoutAFile);
}

ReviewMarksStore::~ReviewMarksStore() = default;

const QString &ReviewMarksStore::path() const
{
    return m_state->path;
}

const QSet<QString> &ReviewMarksStore::marks() const
{
    return m_state->marks;
}

QSet<QString> ReviewMarksStore::expectedMarks() const
{
    return m_state->expected();
}

QCoro::Task<ReviewMarksFile::Reading> ReviewMarksStore::load()
{
    const std::shared_ptr<State> state = m_state;
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<ChainRead<ReviewMarksFile::Reading>> reading = readOnChain<ReviewMarksFile::Reading>(
        writeChainForFile(state->path), [path = state->path] { return readNow(path); });
    ChainRead<ReviewMarksFile::Reading> read = co_await reading;
    if (!read.value) {
        ReviewMarksFile::Reading failed;
        failed.status = ReviewMarksFile::Reading::Status::unusable;
        failed.error = read.error;
        co_return failed;
    }
    if (read.value->status == ReviewMarksFile::Reading::Status::ok)
        state->marks = read.value->marks;
    co_return std::move(*read.value);
}

QCoro::Task<WriteResult> ReviewMarksStore::save(QSet<QString> marks)
{
    const std::shared_ptr<State> state = m_state;
    const QSet<QString> expected = state->expected();
    Change change{marks - expected, expected - marks};
    const std::uint64_t id = state->nextId++;
    state->queued.push_back({id, change});

    auto written = std::make_shared<QSet<QString>>();
    WriteChain::Job job = [path = state->path, change = std::move(change), expected, written] {
        return setNow(path, change, expected, *written);
    };
    QCoro::Task<WriteResult> writing = writeChainForFile(state->path).run(std::move(job));
    const WriteResult result = co_await writing;
    std::erase_if(state->queued, [id](const State::Queued &queued) { return queued.id == id; });
    if (result)
        state->marks = std::move(*written);
    co_return result;
}

ReviewMarksFile::Reading ReviewMarksStore::readNow(const QString &path)
{
    removeLeftoverTemporaries(path);
    return ReviewMarksFile::read(path);
}

WriteResult ReviewMarksStore::setNow(const QString &path, const Change &change, const QSet<QString> &fallback,
                                     QSet<QString> &written)
{
    using Status = ReviewMarksFile::Reading::Status;
    const ReviewMarksFile::Reading current = ReviewMarksFile::read(path);
    QSet<QString> marks = current.status == Status::ok ? current.marks : fallback;
    marks.unite(change.set);
    marks.subtract(change.cleared);
    // The reader refuses a larger file, or one of more values than it builds for a file of that size limit, and
    // every mark with it: the save fails and the file stays as it was.
    if (std::size_t(marks.size()) > ReviewMarksFile::maxMarks()) {
        return WriteResult::failure(QStringLiteral("%1 would hold %2 marks, more than its reader takes")
                                        .arg(path)
                                        .arg(marks.size()));
    }
    const QByteArray bytes = ReviewMarksFile::encode(marks);
    if (const WriteResult fits = checkWriteSize(path, bytes.size(), file_size_limit::settings); !fits)
        return fits;
    const bool keepAside = current.status == Status::unusable || current.skippedElements;
    const WriteResult result = replaceUnreadableAndWrite(path, keepAside, bytes);
    if (result)
        written = std::move(marks);
    return result;
}

} // namespace velkor
