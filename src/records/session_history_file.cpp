#include "records/session_history_file.h"

#include "platform/async_flow.h"
#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "platform/write_chain.h"
#include "records/session_record_budget.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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
    // One save a caller awaits.
    struct Outcome : Settlement {
        WriteResult result;
    };
    struct Step {
        QList<SessionRecord> records;
        std::shared_ptr<Outcome> outcome;
    };

    QString path;
    LoadState load = LoadState::notStarted;
    // Set by a load that found what the records do not keep; cleared by the first write that lands.
    bool moveAsideFirst = false;
    // Saves asked for and not started, in order.
    std::deque<Step> waiting;
    bool stepRunning = false;
    bool closed = false; // the store is gone: no further step starts
    // The records' texts as last read or written: touched only by the chain's jobs.
    std::shared_ptr<SessionHistoryTexts> texts = std::make_shared<SessionHistoryTexts>();

    int pending() const { return static_cast<int>(waiting.size()) + (stepRunning ? 1 : 0); }
    bool loadEnded() const { return load == LoadState::done || load == LoadState::failed; }

    WriteChain::Job writeJob(QList<SessionRecord> records, bool moveAside) const
    {
        return [path = path, records = std::move(records), moveAside, texts = texts] {
            return SessionHistoryFile::writeFromTexts(path, records, moveAside, maxFileBytes, *texts);
        };
    }

    // Starts the next step when none runs and the first load has ended.
    void startNextStep()
    {
        while (!stepRunning && !waiting.empty() && !closed && loadEnded()) {
            Step step = std::move(waiting.front());
            waiting.pop_front();
            if (load == LoadState::failed) {
                // Writing now could replace records the load never saw.
                finishStep(*step.outcome, WriteResult::failure(QStringLiteral("the session history was not loaded")));
                continue;
            }
            stepRunning = true;
            const bool moveAside = moveAsideFirst;
            writeChainForFile(path).enqueue(
                writeJob(std::move(step.records), moveAside),
                [self = shared_from_this(), outcome = step.outcome, moveAside](const WriteResult &result) {
                    self->stepRunning = false;
                    if (result.ok && moveAside)
                        self->moveAsideFirst = false;
                    self->finishStep(*outcome, result);
                    self->startNextStep();
                });
        }
    }

    static void finishStep(Outcome &outcome, const WriteResult &result)
    {
        if (!result.ok)
            qWarning("Session history not written: %s", qUtf8Printable(result.error));
        outcome.result = result;
        outcome.settle();
    }
};

SessionHistoryFile::SessionHistoryFile(QString path) : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
}

SessionHistoryFile::~SessionHistoryFile()
{
    State &state = *m_state;
    state.closed = true;
    std::deque<State::Step> waiting = std::exchange(state.waiting, {});
    if (waiting.empty())
        return;
    if (state.load != LoadState::done) {
        for (State::Step &step : waiting)
            State::finishStep(*step.outcome, WriteResult::failure(QStringLiteral("the session history was closed")));
        return;
    }
    // Each save holds the whole history: the newest holds everything the others would have written.
    std::vector<std::shared_ptr<State::Outcome>> outcomes;
    for (const State::Step &step : waiting)
        outcomes.push_back(step.outcome);
    writeChainForFile(state.path).enqueue(state.writeJob(std::move(waiting.back().records), state.moveAsideFirst),
                                          [outcomes](const WriteResult &result) {
                                              for (const std::shared_ptr<State::Outcome> &outcome : outcomes)
                                                  State::finishStep(*outcome, result);
                                          });
}

const QString &SessionHistoryFile::path() const
{
    return m_state->path;
}

bool SessionHistoryFile::loaded() const
{
    return m_state->load == LoadState::done;
}

int SessionHistoryFile::pendingWrites() const
{
    return m_state->pending();
}

QCoro::Task<SessionHistoryFile::Reading> SessionHistoryFile::load()
{
    const std::shared_ptr<State> state = m_state;
    const bool first = state->load == LoadState::notStarted;
    if (first)
        state->load = LoadState::reading;

    // Only the first load keeps the texts the saves copy from. Made outside the co_await: GCC 12 destroys the
    // temporaries of a co_await expression twice.
    QCoro::Task<ChainRead<Reading>> reading = readOnChain<Reading>(
        writeChainForFile(state->path),
        [path = state->path, texts = first ? state->texts : nullptr] { return readKeepingTexts(path, texts.get()); });
    ChainRead<Reading> read = co_await reading; // no value: the read threw

    if (first) {
        if (read.value) {
            state->moveAsideFirst = read.value->keepAside();
            state->load = LoadState::done;
        } else {
            state->load = LoadState::failed;
        }
        state->startNextStep();
    }
    if (!read.value) {
        Reading failed;
        failed.status = Reading::Status::unusable;
        failed.error = read.error;
        co_return failed;
    }
    co_return std::move(*read.value);
}

QCoro::Task<WriteResult> SessionHistoryFile::save(QList<SessionRecord> records)
{
    const std::shared_ptr<State> state = m_state;
    auto outcome = std::make_shared<State::Outcome>();
    state->waiting.push_back({std::move(records), outcome});
    state->startNextStep();
    SettlementAwaiter written{outcome};
    co_await written;
    co_return outcome->result;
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
