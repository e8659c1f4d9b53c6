#include "records/session_history_journal.h"

#include "platform/async_flow.h"
#include "platform/atomic_file.h"
#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "records/session_history_file.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace velkor {

namespace {

// The mark of a record found in the file: no history write drops it before the caller has taken it in.
constexpr std::uint64_t foundNotTakenIn = std::numeric_limits<std::uint64_t>::max();

// Writes `bytes` as the journal, or removes the file when there is nothing left to keep. A file that held what its
// records do not (unreadable, or read in part) is kept aside as it is written over, also when nothing is left.
WriteResult writeJournalFile(const QString &path, const QByteArray &bytes, bool keepAside)
{
    if (!bytes.isEmpty() || keepAside)
        return replaceUnreadableAndWrite(path, keepAside, bytes.isEmpty() ? QByteArrayLiteral("[]") : bytes);
    if (QFile::exists(path) && !QFile::remove(path))
        return WriteResult::failure(QStringLiteral("the journal %1 could not be removed").arg(path));
    return WriteResult::success();
}

QList<SessionRecord> foundIn(const SessionHistoryFile::Reading &reading)
{
    return reading.status == SessionHistoryFile::Reading::Status::ok ? reading.records : QList<SessionRecord>();
}

// The journal as found goes aside before it is first written over when it holds what its records do not: it could
// not be read (the system refused, too), or the read left entries out (damaged ones, members this program does not
// write). Said in the log, as the other stores say it.
bool keepsAside(const SessionHistoryFile::Reading &reading, const QString &path)
{
    if (!reading.keepAside() && reading.status != SessionHistoryFile::Reading::Status::failed)
        return false;
    qWarning("Session history journal %s not read whole (%d damaged, %d left out%s%s), kept aside at the next write",
             qUtf8Printable(path), reading.damagedRecords, reading.leftOut, reading.error.isEmpty() ? "" : ": ",
             qUtf8Printable(reading.error));
    return true;
}

// How far the journal's file reaches, shared with the writes on the worker and with the quit. The marks are those
// of SessionHistoryJournal::mark().
struct Landed {
    std::atomic<std::uint64_t> kept{0};    // the newest record kept
    std::atomic<std::uint64_t> written{0}; // the newest record in a journal write that landed

    // Called by a write that landed holding every record kept until `mark`.
    void wrote(std::uint64_t mark)
    {
        std::uint64_t seen = written.load();
        while (seen < mark && !written.compare_exchange_weak(seen, mark)) {
        }
    }
};

// The write of `bytes` as the journal, holding the records kept until `mark`.
WriteChain::Job journalWrite(QString path, QByteArray bytes, bool keepAside, std::shared_ptr<Landed> landed,
                             std::uint64_t mark)
{
    return [path = std::move(path), bytes = std::move(bytes), keepAside, landed = std::move(landed), mark] {
        WriteResult result = writeJournalFile(path, bytes, keepAside);
        if (result.ok)
            landed->wrote(mark);
        return result;
    };
}

// Whether `stored` is further on in its run than `journaled`, a record of the same id: it has more shots, or as many
// and it is the run's final record where the other is a live one. A run's record only grows, whatever the wall clock
// did meanwhile: its `finishedAt` may step back with the clock.
bool furtherOn(const SessionRecord &stored, const SessionRecord &journaled)
{
    if (stored.shots.size() != journaled.shots.size())
        return stored.shots.size() > journaled.shots.size();
    const auto live = [](const SessionRecord &record) { return record.status == QLatin1String("active"); };
    return !live(stored) && live(journaled);
}

} // namespace

// Touched on the owner's thread only; the jobs get the path and the bytes by value.
struct SessionHistoryJournal::State : std::enable_shared_from_this<State> {
    struct Entry {
        SessionRecord record;
        std::uint64_t mark = 0;
    };
    enum class Read { notStarted, reading, done };

    QString path;
    std::vector<Entry> entries; // newest first, one an id
    std::uint64_t lastMark = 0;
    Read read = Read::notStarted;
    std::shared_ptr<Settlement> readDone = std::make_shared<Settlement>();
    QList<SessionRecord> found;
    bool foundKeptAside = false; // the file as found goes aside before it is first written over
    bool writing = false;
    bool owed = false; // the entries changed since the last write was queued
    bool closed = false;
    std::shared_ptr<Landed> landed = std::make_shared<Landed>();

    QList<SessionRecord> records() const
    {
        QList<SessionRecord> list;
        list.reserve(static_cast<qsizetype>(entries.size()));
        for (const Entry &entry : entries)
            list.append(entry.record);
        return list;
    }

    void startRead()
    {
        read = Read::reading;
        auto reading = std::make_shared<std::optional<SessionHistoryFile::Reading>>();
        writeChainForFile(path).enqueue(
            [path = path, reading] {
                *reading = SessionHistoryFile::readNow(path);
                return WriteResult::success();
            },
            [self = shared_from_this(), reading](const WriteResult &) { self->takeInRead(*reading); });
    }

    void takeInRead(const std::optional<SessionHistoryFile::Reading> &reading)
    {
        if (reading) {
            found = foundIn(*reading);
            foundKeptAside = keepsAside(*reading, path);
        } else {
            foundKeptAside = true; // the read threw: what is there is not written over
        }
        // A record kept since the start was made after the one the file holds of its id.
        for (const SessionRecord &record : std::as_const(found)) {
            const bool kept = std::any_of(entries.begin(), entries.end(),
                                          [&](const Entry &entry) { return entry.record.id == record.id; });
            if (!kept)
                entries.push_back({record, foundNotTakenIn});
        }
        read = Read::done;
        readDone->settle();
        if (owed)
            write();
    }

    void write()
    {
        if (read != Read::done || writing || closed) {
            owed = true;
            if (read == Read::notStarted)
                startRead();
            return;
        }
        owed = false;
        writing = true;
        const bool keepAside = foundKeptAside;
        const QByteArray bytes = entries.empty() ? QByteArray() : SessionHistoryFile::serialize(records());
        writeChainForFile(path).enqueue(
            journalWrite(path, bytes, keepAside, landed, lastMark),
            [self = shared_from_this(), keepAside](const WriteResult &result) {
                self->writing = false;
                if (!result.ok)
                    qWarning("Session history journal not written: %s", qUtf8Printable(result.error));
                else if (keepAside)
                    self->foundKeptAside = false;
                if (self->owed)
                    self->write();
            });
    }
};

SessionHistoryJournal::SessionHistoryJournal(QString historyPath) : m_state(std::make_shared<State>())
{
    m_state->path = pathFor(historyPath);
}

SessionHistoryJournal::~SessionHistoryJournal()
{
    State &state = *m_state;
    state.closed = true;
    if (!state.owed)
        return;
    const QList<SessionRecord> records = state.records();
    if (state.read == State::Read::done) {
        const QByteArray bytes = records.isEmpty() ? QByteArray() : SessionHistoryFile::serialize(records);
        writeChainForFile(state.path)
            .enqueue(journalWrite(state.path, bytes, state.foundKeptAside, state.landed, state.lastMark));
        return;
    }
    // Never read: the file's records are taken in by the write, which runs after the read queued before it.
    writeChainForFile(state.path).enqueue([path = state.path, records, landed = state.landed, mark = state.lastMark] {
        const SessionHistoryFile::Reading reading = SessionHistoryFile::readNow(path);
        return journalWrite(path, SessionHistoryFile::serialize(withJournal(foundIn(reading), records)),
                            keepsAside(reading, path), landed, mark)();
    });
}

QString SessionHistoryJournal::pathFor(const QString &historyPath)
{
    return historyPath + QStringLiteral(".journal");
}

const QString &SessionHistoryJournal::path() const
{
    return m_state->path;
}

QCoro::Task<QList<SessionRecord>> SessionHistoryJournal::found()
{
    const std::shared_ptr<State> state = m_state;
    if (state->read == State::Read::notStarted)
        state->startRead();
    SettlementAwaiter read{state->readDone};
    co_await read;
    co_return state->found;
}

void SessionHistoryJournal::foundRecordsTakenIn()
{
    for (State::Entry &entry : m_state->entries) {
        if (entry.mark == foundNotTakenIn)
            entry.mark = ++m_state->lastMark;
    }
}

void SessionHistoryJournal::keep(SessionRecord record)
{
    State &state = *m_state;
    std::erase_if(state.entries, [&](const State::Entry &entry) { return entry.record.id == record.id; });
    state.entries.insert(state.entries.begin(), State::Entry{std::move(record), ++state.lastMark});
    state.landed->kept = state.lastMark;
    state.write();
}

void SessionHistoryJournal::keep(const QList<SessionRecord> &records)
{
    if (records.isEmpty())
        return;
    State &state = *m_state;
    // One entry an id: the first of `records` of each.
    QSet<QString> ids;
    std::vector<State::Entry> kept;
    for (const SessionRecord &record : records) {
        if (ids.contains(record.id))
            continue;
        ids.insert(record.id);
        kept.push_back({record, ++state.lastMark});
    }
    std::erase_if(state.entries, [&](const State::Entry &entry) { return ids.contains(entry.record.id); });
    state.entries.insert(state.entries.begin(), kept.begin(), kept.end());
    state.landed->kept = state.lastMark;
    state.write();
}

std::uint64_t SessionHistoryJournal::mark() const
{
    return m_state->lastMark;
}

void SessionHistoryJournal::historyWritten(std::uint64_t mark)
{
    State &state = *m_state;
    if (std::erase_if(state.entries, [mark](const State::Entry &entry) { return entry.mark <= mark; }) > 0)
        state.write();
}

int SessionHistoryJournal::pendingRecords() const
{
    return static_cast<int>(m_state->entries.size());
}

std::function<bool()> SessionHistoryJournal::quitCover() const
{
    return [landed = m_state->landed] { return landed->written.load() >= landed->kept.load(); };
}

QList<SessionRecord> SessionHistoryJournal::withJournal(const QList<SessionRecord> &stored,
                                                        const QList<SessionRecord> &journal)
{
    if (journal.isEmpty())
        return stored;
    QHash<QString, qsizetype> journalIndex;
    for (qsizetype i = 0; i < journal.size(); ++i)
        journalIndex.insert(journal[i].id, i);
    std::vector<bool> further(static_cast<std::size_t>(journal.size()), false);
    for (const SessionRecord &record : stored) {
        const auto found = journalIndex.constFind(record.id);
        if (found != journalIndex.cend() && furtherOn(record, journal[*found]))
            further[static_cast<std::size_t>(*found)] = true;
    }
    QList<SessionRecord> taken;
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (!further[static_cast<std::size_t>(i)])
            taken.append(journal[i]);
    }
    return SessionHistoryFile::merged(stored, taken);
}

} // namespace velkor
