#include "records/session_history_file.h"

#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "records/session_record_budget.h"

#include <QHash>
#include <QPromise>

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace velkor {

const QString SessionHistoryFile::writeFailedText =
    QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci.");
const QString SessionHistoryFile::retryActionLabel = QStringLiteral("PONÓW");
const QString SessionHistoryFile::damagedRecordsText = QStringLiteral(
    "Część historii treningów była uszkodzona. Wczytano czytelne wyniki, a pełny plik zostanie zachowany jako kopia.");

namespace {

enum class LoadState { notStarted, reading, done, failed };

} // namespace

// What the store knows, shared with the completions of its queued work. Touched on the owner's thread only; the
// jobs on the worker get the path, the records and the move-aside switch by value.
struct SessionHistoryFile::State : std::enable_shared_from_this<State> {
    QString path;
    Snapshot snapshot;
    FailureHandler onFailure;
    LoadState load = LoadState::notStarted;
    // Set by a load that found what the records do not keep; cleared by the first write that lands.
    bool moveAsideFirst = false;
    // Steps asked for and not started, in order, each with the promise its caller holds.
    std::deque<std::shared_ptr<QPromise<void>>> waiting;
    bool stepRunning = false;
    WriteChain *chain = nullptr; // cleared when the store goes
    // The records' texts as last read or written: touched only by the chain's jobs.
    std::shared_ptr<SessionHistoryTexts> texts = std::make_shared<SessionHistoryTexts>();

    int pending() const { return static_cast<int>(waiting.size()) + (stepRunning ? 1 : 0); }
    bool loadEnded() const { return load == LoadState::done || load == LoadState::failed; }

    // Starts the next step when none runs and the first load has been taken in.
    void startNextStep()
    {
        while (!stepRunning && !waiting.empty() && chain && loadEnded()) {
            std::shared_ptr<QPromise<void>> promise = std::move(waiting.front());
            waiting.pop_front();
            if (load == LoadState::failed) {
                // Writing now could replace records the load never saw.
                finishStep(*promise, WriteResult::failure(QStringLiteral("the session history was not loaded")));
                continue;
            }
            stepRunning = true;
            const bool moveAside = moveAsideFirst;
            WriteChain::Job job = [path = path, records = snapshot ? snapshot() : QList<SessionRecord>(), moveAside,
                                   texts = texts] {
                return SessionHistoryFile::writeFromTexts(path, records, moveAside, maxFileBytes, *texts);
            };
            chain->enqueue(std::move(job), [self = shared_from_this(), promise, moveAside](const WriteResult &result) {
                self->stepRunning = false;
                if (result.ok && moveAside)
                    self->moveAsideFirst = false;
                self->finishStep(*promise, result);
                self->startNextStep();
            });
        }
    }

    void finishStep(QPromise<void> &promise, const WriteResult &result)
    {
        if (!result.ok) {
            qWarning("Session history not written: %s", qUtf8Printable(result.error));
            if (onFailure)
                onFailure(result);
        }
        promise.finish();
    }
};

SessionHistoryFile::SessionHistoryFile(QString path, Snapshot snapshot, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
    m_state->snapshot = std::move(snapshot);
    m_state->chain = &m_chain;
}

SessionHistoryFile::~SessionHistoryFile()
{
    State &state = *m_state;
    if (!state.waiting.empty() && state.load == LoadState::done && state.snapshot) {
        m_chain.enqueue([path = state.path, records = state.snapshot(), moveAside = state.moveAsideFirst,
                         texts = state.texts] { return writeFromTexts(path, records, moveAside, maxFileBytes, *texts); });
    }
    state.waiting.clear(); // their promises end cancelled
    m_state->chain = nullptr;
    m_state->onFailure = nullptr;
}

const QString &SessionHistoryFile::path() const
{
    return m_state->path;
}

void SessionHistoryFile::setFailureHandler(FailureHandler handler)
{
    m_state->onFailure = std::move(handler);
}

bool SessionHistoryFile::loaded() const
{
    return m_state->load == LoadState::done;
}

int SessionHistoryFile::pendingWrites() const
{
    return m_state->pending();
}

QCoro::Task<bool> SessionHistoryFile::load(Merge merge)
{
    const std::shared_ptr<State> state = m_state;
    if (state->load != LoadState::notStarted)
        co_return state->load == LoadState::done;
    state->load = LoadState::reading;

    struct Outcome {
        std::optional<Reading> reading;
    };
    auto outcome = std::make_shared<Outcome>();
    WriteChain::Job job = [path = state->path, outcome, texts = state->texts] {
        outcome->reading = readKeepingTexts(path, texts.get()); // a throw leaves it empty: the load failed
        return WriteResult::success();
    };
    // Resumed by the chain on this thread; a chain destroyed first never resumes it, and nothing is touched.
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<WriteResult> reading = m_chain.run(std::move(job));
    co_await reading;

    if (!outcome->reading) {
        state->load = LoadState::failed;
    } else {
        state->moveAsideFirst = outcome->reading->keepAside();
        if (merge)
            merge(*outcome->reading);
        state->load = LoadState::done;
    }
    state->startNextStep();
    co_return state->load == LoadState::done;
}

QFuture<void> SessionHistoryFile::persist()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    m_state->waiting.push_back(std::move(promise));
    m_state->startNextStep();
    return future;
}

SessionHistoryFile::Reading SessionHistoryFile::readNow(const QString &path)
{
    return readKeepingTexts(path, nullptr);
}

SessionHistoryFile::Reading SessionHistoryFile::readKeepingTexts(const QString &path, SessionHistoryTexts *texts)
{
    removeLeftoverTemporaries(path);
    if (texts)
        texts->clear();
    Reading reading;
    const FileReadResult file = readFile(path, maxFileBytes);
    if (file.status == FileReadResult::Status::missing)
        return reading;
    reading.status = Reading::Status::unusable;
    if (!file.ok()) {
        reading.error = file.error;
        return reading;
    }
    if (texts)
        texts->adopt(file.bytes);
    const std::string_view text(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
    SessionRecordBudget budget(qint64(text.size()));
    QString walkError;
    const bool whole = forEachJsonArrayElement(
        text, static_cast<std::size_t>(SessionRecordBudget::maxEntriesIn(maxFileBytes)),
        [&](std::string_view element) {
            if (!budget.takeEntry()) {
                walkError = budget.refusal();
                return false;
            }
            const JsonParseResult parsed = parseJson(element, maxJsonNodesFor(qint64(element.size())));
            if (!parsed.ok()) {
                walkError = parsed.error;
                return false;
            }
            if (!parsed.value->is_object()) {
                // Never written by this program: the file keeps it aside before it is written without it.
                ++reading.damagedRecords;
                reading.error = QStringLiteral("an entry that is no record");
                return true;
            }
            try {
                SessionRecord record = SessionRecord::fromJson(*parsed.value);
                if (!budget.takeShots(record.shots.size())) {
                    walkError = budget.refusal();
                    return false;
                }
                const Json *shots = findMember(*parsed.value, "shots");
                const bool lostShots = shots && shots->is_array() && shots->size() != std::size_t(record.shots.size());
                if (record.shots.isEmpty() || lostShots)
                    ++reading.leftOut;
                if (record.shots.isEmpty())
                    return true;
                if (texts && !lostShots && isCompactJsonText(element))
                    texts->remember(record, element);
                reading.records.append(std::move(record));
            } catch (const std::exception &error) {
                // One damaged record costs that record, not the history.
                ++reading.damagedRecords;
                reading.error = QString::fromUtf8(error.what());
            }
            return true;
        },
        &walkError);
    if (!whole) {
        // Not JSON after all, or not a history: nothing of the file is used, as for a file that does not parse.
        reading.records.clear();
        reading.damagedRecords = 0;
        reading.leftOut = 0;
        reading.error = walkError;
        if (texts)
            texts->clear();
        return reading;
    }
    reading.status = Reading::Status::ok;
    return reading;
}

QByteArray SessionHistoryFile::serialize(const QList<SessionRecord> &records)
{
    return SessionHistoryTexts().arrayOf(records, std::numeric_limits<qint64>::max()).bytes;
}

WriteResult SessionHistoryFile::writeNow(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst,
                                         qint64 maxBytes)
{
    SessionHistoryTexts texts;
    return writeFromTexts(path, records, moveAsideFirst, maxBytes, texts);
}

WriteResult SessionHistoryFile::writeFromTexts(const QString &path, const QList<SessionRecord> &records,
                                               bool moveAsideFirst, qint64 maxBytes, SessionHistoryTexts &texts)
{
    const SessionHistoryTexts::Array array = texts.arrayOf(records, maxBytes);
    if (array.tooLarge) {
        return WriteResult::failure(
            QStringLiteral("the history would take %1 bytes, more than the %2 its reader takes")
                .arg(array.size)
                .arg(maxBytes));
    }
    return replaceUnreadableAndWrite(path, moveAsideFirst, array.bytes);
}

QList<SessionRecord> SessionHistoryFile::withRecordFirst(const SessionRecord &record,
                                                       const QList<SessionRecord> &earlier)
{
    QList<SessionRecord> records;
    records.reserve(earlier.size() + 1);
    records.append(record);
    for (const SessionRecord &kept : earlier) {
        if (kept.id != record.id)
            records.append(kept);
    }
    return records;
}

QList<SessionRecord> SessionHistoryFile::merged(const QList<SessionRecord> &stored, const QList<SessionRecord> &inMemory)
{
    QList<SessionRecord> records;
    records.reserve(stored.size() + inMemory.size());
    QHash<QString, qsizetype> indexOfId;
    const auto put = [&](const SessionRecord &record) {
        const auto found = indexOfId.constFind(record.id);
        if (found != indexOfId.cend()) {
            records[*found] = record;
        } else {
            indexOfId.insert(record.id, records.size());
            records.append(record);
        }
    };
    for (const SessionRecord &record : stored)
        put(record);
    for (const SessionRecord &record : inMemory)
        put(record);
    std::stable_sort(records.begin(), records.end(), [](const SessionRecord &a, const SessionRecord &b) {
        return a.finishedAt.microsecondsSinceEpoch > b.finishedAt.microsecondsSinceEpoch;
    });
    return records;
}

} // namespace velkor
