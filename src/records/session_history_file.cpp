#include "records/session_history_file.h"

#include "platform/async_flow.h"
#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/freed_memory.h"
#include "platform/json_array_stream.h"
#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "platform/write_chain.h"
#include "records/session_history_journal.h"
#include "records/session_record_budget.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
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
const QString SessionHistoryFile::keptAsideText =
    QStringLiteral("Poprzedni plik historii treningów został zachowany jako kopia:");
const QString SessionHistoryFile::sharedIdRecordsText =
    QStringLiteral("Wyniki o tym samym identyfikatorze co późniejsze zostały odłożone, a pełny plik historii zostanie "
                   "zachowany jako kopia:");

void SessionHistoryFile::SetAside::note(const SessionRecord &record)
{
    ++count;
    if (names.size() < maxNamed) {
        // A hand-written name may be of any length: the notice shows its start.
        constexpr qsizetype longestName = 60;
        const QString stage = record.scenarioName.size() > longestName
                                  ? record.scenarioName.left(longestName) + QChar(0x2026)
                                  : record.scenarioName;
        names.append(stage + u' ' + formatIsoLocal(record.finishedAt.microsecondsSinceEpoch).left(19));
    }
}

QString SessionHistoryFile::SetAside::notice(const QString &lead) const
{
    QString text = lead + u' ' + names.join(QStringLiteral(", "));
    if (count > names.size())
        text += QStringLiteral(", …");
    return text;
}

namespace {

enum class LoadState { notStarted, reading, done, failed };

// How much of the file's text the reader walks between two reports of progress to the chain.
constexpr std::size_t progressStep = std::size_t(4) << 20;

} // namespace

// The list a write writes, as it stood when the write started, put together on the worker.
struct SessionHistoryFile::Records {
    QList<SessionRecord> records;
    std::optional<SessionRecord> run; // the newest run's record, first in the list
    std::uint64_t journalMark = 0;    // the journal's records kept until then: all of them are in the list

    QList<SessionRecord> whole() const { return run ? withRecordFirst(*run, records) : records; }
};

// What the store knows, shared with the completions of its queued work. Touched on the owner's thread only; the
// jobs on the worker get the path, the records and the move-aside switch by value.
struct SessionHistoryFile::State : std::enable_shared_from_this<State> {
    // One write a caller awaits.
    struct Outcome : Settlement {
        WriteResult result;
    };
    using Outcomes = std::vector<std::shared_ptr<Outcome>>;
    // What the first load's job read, for a store that closes before that load has ended: its last write merges
    // onto it. Filled by that job and read by the closing one, both on the chain's worker, one after the other;
    // dropped by the owner once the load has ended.
    struct FirstRead {
        bool ran = false;
        std::optional<Reading> reading; // none when the read threw
    };

    QString path;
    // The history the next write writes: what the first load read, with every change kept through the file made to
    // it, newest first. The newest run's record is held apart in `run` until another change comes, so that a shot
    // costs no copy of the list; a write puts it first.
    QList<SessionRecord> records;
    std::optional<SessionRecord> run;
    LoadState load = LoadState::notStarted;
    // Set by a load that found what the records do not keep; cleared by the first write that lands.
    bool moveAsideFirst = false;
    // Where the write that landed last kept the file it replaced, until taken (takeKeptAside).
    QString keptAside;
    // The callers of the writes asked for and not started, in order.
    Outcomes waiting;
    int savesWriting = 0; // the saves the running write settles
    bool closed = false;  // the store is gone: no further step starts
    // The records' JSON texts as last read or written: touched only by the chain's jobs.
    std::shared_ptr<SessionHistoryJsonCache> jsonCache = std::make_shared<SessionHistoryJsonCache>();
    std::shared_ptr<FirstRead> firstRead;
    // The records kept since the last write that landed; gone with the store (its last write queued).
    std::unique_ptr<SessionHistoryJournal> journal;
    // Holds while the journal's file has every record kept: a write that changes nothing but this file may then be
    // left by the quit; the old file stays whole until the rename (also one kept aside: its copy is made under a
    // temporary name), and the next load takes the journal in.
    WriteChain::QuitCover journalCover;
    // A read writes nothing: the quit may leave it.
    static WriteChain::QuitCover readCover()
    {
        return [] { return true; };
    }

    int pending() const { return static_cast<int>(waiting.size()) + savesWriting; }
    bool loadEnded() const { return load == LoadState::done || load == LoadState::failed; }

    // `keptAs` gets where the file written over was kept.
    WriteChain::Job writeJob(Records records, bool moveAside, std::shared_ptr<QString> keptAs) const
    {
        return [path = path, records = std::move(records), moveAside, jsonCache = jsonCache, keptAs] {
            ReplaceResult result = SessionHistoryFile::writeFromJsonCache(path, records.whole(), moveAside,
                                                                          maxFileBytes, *jsonCache);
            *keptAs = result.keptAs;
            return WriteResult(result);
        };
    }

    // The store closes before its first load has ended: once the file is read, the list is written merged onto
    // what it holds, as the load would have done. No load asked for: the job reads the file.
    WriteChain::Job mergeOntoFirstReadJob(Records records) const
    {
        return [path = path, records = std::move(records), jsonCache = jsonCache, firstRead = firstRead] {
            const QList<SessionRecord> inMemory = records.whole();
            const std::optional<Reading> reading = firstRead && firstRead->ran
                                                       ? firstRead->reading
                                                       : std::optional(readKeepingJson(path, jsonCache.get()));
            // Nothing is written over a file the system would not let be read: it may be whole.
            if (!reading || reading->status == Reading::Status::failed)
                return WriteResult::failure(QStringLiteral("the session history was not loaded"));
            // An unusable file's reading holds the journal's records alone: they are written with the others.
            const QList<SessionRecord> &stored = reading->records;
            return WriteResult(SessionHistoryFile::writeFromJsonCache(path, merged(stored, inMemory),
                                                                      reading->keepAside(), maxFileBytes, *jsonCache));
        };
    }

    // The run's record goes into the list, first, before a change of another kind or another run's.
    void takeInRun()
    {
        if (run)
            records = withRecordFirst(*std::exchange(run, std::nullopt), records);
    }

    // The list as it stands, with every record the journal was given until now: each write writes the whole
    // history, so one write of it settles every write waiting.
    Records recordsNow() const
    {
        return Records{records, run, journal ? journal->mark() : 0};
    }

    // Starts the write of the list when writes wait, none runs and the first load has ended.
    void startNextStep()
    {
        if (savesWriting > 0 || waiting.empty() || closed || !loadEnded())
            return;
        const Outcomes outcomes = std::exchange(waiting, {});
        Records records = recordsNow();
        if (load == LoadState::failed) {
            // Writing now could replace records the load never saw.
            settle(outcomes, WriteResult::failure(QStringLiteral("the session history was not loaded")));
            return;
        }
        savesWriting = static_cast<int>(outcomes.size());
        const bool moveAside = moveAsideFirst;
        const std::uint64_t journalMark = records.journalMark;
        const auto keptAs = std::make_shared<QString>();
        writeChainForFile(path).enqueue(
            writeJob(std::move(records), moveAside, keptAs),
            [self = shared_from_this(), outcomes, moveAside, journalMark, keptAs](const WriteResult &result) {
                self->savesWriting = 0;
                if (result.ok && moveAside)
                    self->moveAsideFirst = false;
                if (result.ok && !keptAs->isEmpty())
                    self->keptAside = *keptAs;
                if (result.ok && self->journal)
                    self->journal->historyWritten(journalMark);
                settle(outcomes, result);
                self->startNextStep();
            },
            journalCover);
    }

    static void settle(const Outcomes &outcomes, const WriteResult &result)
    {
        if (!result.ok)
            qWarning("Session history not written: %s", qUtf8Printable(result.error));
        for (const std::shared_ptr<Outcome> &outcome : outcomes) {
            outcome->result = result;
            outcome->settle();
        }
    }
};

SessionHistoryFile::SessionHistoryFile(QString path) : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
    m_state->journal = std::make_unique<SessionHistoryJournal>(m_state->path);
    m_state->journalCover = m_state->journal->quitCover();
}

SessionHistoryFile::~SessionHistoryFile()
{
    State &state = *m_state;
    state.closed = true;
    // The journal's last write first: it is small, and keeps the newest runs however long the history's takes.
    state.journal.reset();
    if (state.waiting.empty() || state.load == LoadState::failed)
        return; // a failed load has settled every write already
    const State::Outcomes outcomes = std::exchange(state.waiting, {});
    Records records = state.recordsNow();
    WriteChain::Job job;
    WriteChain::QuitCover cover;
    if (state.load == LoadState::done) {
        job = state.writeJob(std::move(records), state.moveAsideFirst, std::make_shared<QString>());
        cover = state.journalCover;
    } else {
        job = state.mergeOntoFirstReadJob(std::move(records));
        // With no load asked for, the job reads the file itself, and is waited for.
        if (state.load == LoadState::reading)
            cover = state.journalCover;
    }
    writeChainForFile(state.path).enqueue(
        std::move(job), [outcomes](const WriteResult &result) { State::settle(outcomes, result); }, std::move(cover));
}

const QString &SessionHistoryFile::path() const
{
    return m_state->path;
}

bool SessionHistoryFile::loaded() const
{
    return m_state->load == LoadState::done;
}

bool SessionHistoryFile::loadFailed() const
{
    return m_state->load == LoadState::failed;
}

QList<SessionRecord> SessionHistoryFile::records() const
{
    const State &state = *m_state;
    return state.run ? withRecordFirst(*state.run, state.records) : state.records;
}

void SessionHistoryFile::holdRecords(QList<SessionRecord> records)
{
    m_state->run.reset();
    m_state->records = std::move(records);
}

bool SessionHistoryFile::changesOnDisk() const
{
    return m_state->journalCover();
}

QString SessionHistoryFile::takeKeptAside()
{
    return std::exchange(m_state->keptAside, QString());
}

int SessionHistoryFile::pendingWrites() const
{
    return m_state->pending();
}

QCoro::Task<SessionHistoryFile::Reading> SessionHistoryFile::load()
{
    const std::shared_ptr<State> state = m_state;
    // A first load that failed left the list as it was: the next load reads for it.
    const bool first = state->load == LoadState::notStarted || state->load == LoadState::failed;
    if (first) {
        state->load = LoadState::reading;
        state->firstRead = std::make_shared<State::FirstRead>();
    }

    // Only the first load keeps the texts the saves copy from, and what it read for a close that comes first.
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    // The first load takes in the journal: the runs kept last time that the history's write may not hold.
    QList<SessionRecord> journaled;
    if (first && state->journal) {
        QCoro::Task<QList<SessionRecord>> finding = state->journal->found();
        journaled = co_await finding;
    }
    QCoro::Task<ChainRead<Reading>> reading = readOnChain<Reading>(
        writeChainForFile(state->path),
        [path = state->path, jsonCache = first ? state->jsonCache : nullptr,
         firstRead = first ? state->firstRead : nullptr, journaled] {
            if (!firstRead)
                return withJournalTakenIn(readKeepingJson(path, jsonCache.get()), journaled);
            firstRead->ran = true;
            firstRead->reading = withJournalTakenIn(readKeepingJson(path, jsonCache.get()), journaled);
            return *firstRead->reading;
        },
        State::readCover());
    ChainRead<Reading> read = co_await reading; // no value: the read threw

    if (first) {
        state->firstRead.reset(); // its job has run: only a close before now needs it
        if (read.value && read.value->status != Reading::Status::failed) {
            state->moveAsideFirst = read.value->keepAside();
            state->load = LoadState::done;
            // A missing or unusable file leaves the list as it is, but for the runs the journal kept: the write that
            // sets an unusable file aside must hold them.
            if (read.value->status == Reading::Status::ok || read.value->journaled > 0) {
                state->takeInRun();
                state->records = merged(read.value->records, state->records);
            }
            // A write started from now on holds the journal's records.
            if (state->journal)
                state->journal->foundRecordsTakenIn();
        } else {
            state->load = LoadState::failed;
        }
        state->startNextStep();
    }
    if (!read.value) {
        Reading failed;
        failed.status = Reading::Status::failed;
        failed.error = read.error;
        co_return failed;
    }
    co_return std::move(*read.value);
}

SessionHistoryFile::Change SessionHistoryFile::keepRun(SessionRecord record)
{
    State &state = *m_state;
    if (state.journal)
        state.journal->keep(record);
    if (state.run && state.run->id != record.id)
        state.takeInRun();
    state.run = std::move(record);
    return Change();
}

SessionHistoryFile::Change SessionHistoryFile::keepImported(const QList<SessionRecord> &records)
{
    State &state = *m_state;
    if (records.isEmpty())
        return Change();
    state.takeInRun();
    QList<SessionRecord> withImported = merged(records, state.records);
    // Only what the list lacked is new to the history: a record of the list stays as it was kept.
    if (state.journal)
        state.journal->keep(recordsNotIn(withImported, state.records));
    state.records = std::move(withImported);
    return Change();
}

SessionHistoryFile::Change SessionHistoryFile::keepNothingNew()
{
    return Change();
}

QCoro::Task<WriteResult> SessionHistoryFile::write(Change)
{
    // The change is in the list already: the step writes the list as it stands when it starts.
    const std::shared_ptr<State> state = m_state;
    auto outcome = std::make_shared<State::Outcome>();
    state->waiting.push_back(outcome);
    state->startNextStep();
    SettlementAwaiter written{outcome};
    co_await written;
    co_return outcome->result;
}

int SessionHistoryFile::journaledRecords() const
{
    return m_state->journal ? m_state->journal->pendingRecords() : 0;
}

SessionHistoryFile::Reading SessionHistoryFile::readNow(const QString &path)
{
    return readKeepingJson(path, nullptr);
}

SessionHistoryFile::Reading SessionHistoryFile::readWithJournalNow(const QString &path)
{
    const Reading journal = readNow(SessionHistoryJournal::pathFor(path));
    return withJournalTakenIn(readNow(path),
                              journal.status == Reading::Status::ok ? journal.records : QList<SessionRecord>());
}

SessionHistoryFile::Reading SessionHistoryFile::withJournalTakenIn(Reading reading, const QList<SessionRecord> &journal)
{
    // A read that failed merges nothing: the journal waits for the load that reads the history.
    if (journal.isEmpty() || reading.status == Reading::Status::failed)
        return reading;
    // A history that could not be read stays unusable, and goes aside as the next write lands; that write holds the
    // journal's runs, which are in no other file.
    reading.records = SessionHistoryJournal::withJournal(reading.records, journal);
    if (reading.status == Reading::Status::missing)
        reading.status = Reading::Status::ok;
    reading.journaled = static_cast<int>(journal.size());
    return reading;
}

SessionHistoryFile::Reading SessionHistoryFile::readKeepingJson(const QString &path,
                                                                SessionHistoryJsonCache *jsonCache)
{
    removeLeftoverTemporaries(path);
    if (jsonCache)
        jsonCache->clear();
    Reading reading;
    // A larger file is refused unread; a file that grows while it is read is refused once it passes the cap.
    const qint64 fileBytes = std::min(QFileInfo(path).size(), maxFileBytes);
    WriteChain::reportProgress(fileBytes);
    SessionRecordBudget budget(fileBytes);
    // Room for as many records as the text could hold: pages the list never fills are never touched, and it never
    // holds its records twice over while it grows.
    reading.records.reserve(std::min(budget.mostRecords(), SessionRecordBudget::maxEntriesIn(maxFileBytes)));
    if (jsonCache)
        jsonCache->begin(path);
    // The merge keeps one record of an id, the last of the file: the earlier ones are set aside, named for the
    // user, and the file kept aside. Each id's place among the records read.
    QHash<QString, qsizetype> indexOfId;
    QString walkError;
    std::size_t walkedSinceProgress = 0;
    // The file is read a piece at a time and each record parsed as soon as its text is whole: neither the file's
    // bytes nor a tree of them are ever held, only the record being read.
    JsonArrayElementStream entries(
        static_cast<std::size_t>(SessionRecordBudget::maxEntriesIn(maxFileBytes)),
        [&](std::string_view element) {
            // A long history takes a while to parse: the quit's wait for the chain goes on while it moves.
            walkedSinceProgress += element.size();
            if (walkedSinceProgress >= progressStep) {
                walkedSinceProgress = 0;
                WriteChain::reportProgress();
            }
            const JsonParseResult parsed = parseJson(element, maxRecordValues);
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
                const Json *shots = findMember(*parsed.value, "shots");
                const bool lostShots = shots && shots->is_array() && shots->size() != std::size_t(record.shots.size());
                // A member the writer does not know, or a key given twice: the record's text holds what it does not.
                const bool lostMembers = parsed.repeatedKeys > 0 || SessionRecord::losesMembersOf(*parsed.value);
                if (record.shots.isEmpty() || lostShots || lostMembers)
                    ++reading.leftOut;
                if (record.shots.isEmpty())
                    return true;
                if (!budget.takeRecord(record)) {
                    walkError = budget.refusal();
                    return false;
                }
                const auto seen = indexOfId.find(record.id);
                if (seen != indexOfId.end()) {
                    ++reading.leftOut;
                    reading.setAside.note(reading.records[*seen]);
                    *seen = reading.records.size();
                } else {
                    indexOfId.insert(record.id, reading.records.size());
                }
                // Only a text the record is written as again stands for it: the next write leaves the rest out.
                if (jsonCache && !lostShots && !lostMembers && isCompactJsonText(element))
                    jsonCache->remember(record.id, reading.records.size(), qint64(entries.partOffset()), element);
                reading.records.append(std::move(record));
            } catch (const std::exception &error) {
                // One damaged record costs that record, not the history.
                ++reading.damagedRecords;
                reading.error = QString::fromUtf8(error.what());
            }
            return true;
        },
        maxRecordValues);
    const FileReadResult file =
        readFileInPieces(path, maxFileBytes, [&](std::string_view piece) { return entries.feed(piece); });
    if (file.status == FileReadResult::Status::missing) {
        reading.records = {};
        return reading;
    }
    // Refused by the system, the file may be whole: it is not set aside but left as it is.
    reading.status = file.ioError ? Reading::Status::failed : Reading::Status::unusable;
    const bool whole = file.ok() && entries.finish();
    if (!whole) {
        // Unreadable, not JSON after all, or not a history: nothing of the file is used, as for a file that does
        // not parse.
        reading.records = {};
        reading.damagedRecords = 0;
        reading.leftOut = 0;
        reading.setAside = {};
        reading.error = !file.ok() ? file.error : entries.stopped() ? walkError : entries.error();
        if (jsonCache)
            jsonCache->clear();
        // What the refused file took goes back to the system, not kept resident by the heaps.
        indexOfId = {};
        returnFreedMemory();
        return reading;
    }
    reading.status = Reading::Status::ok;
    if (jsonCache)
        jsonCache->keepRecords(reading.records);
    return reading;
}

QByteArray SessionHistoryFile::serialize(const QList<SessionRecord> &records)
{
    return SessionHistoryJsonCache().arrayOf(records, std::numeric_limits<qint64>::max()).bytes;
}

WriteResult SessionHistoryFile::writeNow(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst,
                                         qint64 maxBytes)
{
    SessionHistoryJsonCache jsonCache;
    return writeFromJsonCache(path, records, moveAsideFirst, maxBytes, jsonCache);
}

ReplaceResult SessionHistoryFile::writeFromJsonCache(const QString &path, const QList<SessionRecord> &records,
                                                     bool moveAsideFirst, qint64 maxBytes,
                                                     SessionHistoryJsonCache &jsonCache)
{
    const auto failure = [](const QString &error) { return ReplaceResult{WriteResult::failure(error), {}}; };
    for (const SessionRecord &record : records) {
        if (record.shots.size() > maxShotsPerRecord) {
            return failure(QStringLiteral("a run of %1 shots, more than the %2 the reader takes")
                               .arg(record.shots.size())
                               .arg(maxShotsPerRecord));
        }
    }
    const SessionHistoryJsonCache::Array array = jsonCache.arrayOf(records, maxBytes);
    if (array.tooLarge) {
        return failure(QStringLiteral("the history would take %1 bytes, more than the %2 its reader takes")
                           .arg(array.size)
                           .arg(maxBytes));
    }
    // The reader holds the records to the memory the file's bytes allow: a history it would refuse is not written.
    SessionRecordBudget budget(array.size);
    for (const SessionRecord &record : records) {
        if (!budget.takeRecord(record))
            return failure(QStringLiteral("the history's records would cost more memory than its reader "
                                          "allows for %1 bytes").arg(array.size));
    }
    WriteChain::reportProgress(array.bytes.size());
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

QList<SessionRecord> SessionHistoryFile::recordsNotIn(const QList<SessionRecord> &records,
                                                     const QList<SessionRecord> &earlier)
{
    QSet<QString> earlierIds;
    earlierIds.reserve(earlier.size());
    for (const SessionRecord &record : earlier)
        earlierIds.insert(record.id);
    QList<SessionRecord> brought;
    for (const SessionRecord &record : records) {
        if (!earlierIds.contains(record.id))
            brought.append(record);
    }
    return brought;
}

} // namespace velkor
