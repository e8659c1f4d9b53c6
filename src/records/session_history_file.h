#pragma once

// The session history file: one compact JSON array of the stage run records, newest first, written whole by
// every write through a temporary file and a rename.
//
// The file keeps its own list of the records it writes: what its first load read (the history with its journal), with
// every change kept through it made to it. No caller hands it a list: a record reaches the file only as a change
// kept into the journal first (keepRun, keepImported), and whatever a caller holds besides is never written.
//
// Loads and writes are jobs of the file's write chain (writeChainForFile). Writes are steps: each runs after the one
// before it has ended, written or failed, and the first waits for the first load, which merges what it read into the
// list and decides whether the file is kept aside before it is first written over. A step writes the list as it
// stands when the step starts, a cheap copy of an implicitly shared list; turning it into bytes and writing it
// happens on the chain's worker, so a long history costs the window thread nothing per write. Each write holds the
// whole history, so the writes that waited behind a running one are written as one, whose outcome they all get: a
// run that keeps a record after every shot costs one write in flight and one waiting, however fast the shots come.
//
// The journal (SessionHistoryJournal) is a small file beside the history, written on a chain of its own in a moment,
// which the first load takes in and the first write that lands after it drops. A change - a run's record, the
// records an import brought - is kept into the journal and the list as it is made, and only then is a write asked
// for (write, which takes the change and no list). So a quit during a long write of the history loses nothing kept:
// once the journal holds every record kept, the quit leaves the history's write unfinished (its jobs carry the
// journal's quit cover), also one that keeps the old file aside: the old file stays whole until the rename, and its
// copy, where no second name can be made, is written under a temporary name. The temporaries of a write left so
// are swept at the next load.
//
// A file that holds what the records do not - no file to read, not JSON, not an array, or with an entry that is no
// record or a record of the wrong shape - is moved aside ("<name>.bad-<stamp>") before it is first written over;
// the readable records of it are loaded all the same. Where it went is told once (takeKeptAside).
//
// A file the system would not let be read (no access, an input/output error at the open or part way) may be whole:
// the first load fails, nothing is written over the file and every write fails, until a load reads it again
// (load), which the retry of a failed write asks for. The journal keeps the runs meanwhile.
//
// A file from which the load left anything out - a record without shots, a shot entry that is no object, a member
// of a record or a shot that the writer does not write (a newer program's, or one added by hand) or a key given
// twice, or a record of an id another record of the file has (or of no id, like another), of which the merge keeps
// the last - is kept aside the same way, without the damaged-records notice: nothing of it was damaged. The
// records set aside for their id are named to the user (SetAside).
//
// The file is read a piece at a time and record by record (JsonArrayElementStream), each record parsed as soon as
// its text is whole, never as one tree, and with no more values allowed than a record of maxShotsPerRecord holds:
// the file's bytes are never held whole, only the record being read. A file with more entries than a
// history of its cap could hold, or whose records would cost more memory than its bytes allow
// (SessionRecordBudget), is refused as unusable: such a file would cost many times its size in memory. No write makes the file larger than the reader takes: a history that outgrows
// file_size_limit::sessionHistory stays in memory with the write failure message instead of being written as a
// file the next start would refuse.
//
// Each record's text as read, and as last written, is kept (SessionHistoryJsonCache): a write turns into text only the
// records that changed since and copies the rest, so a save of a run into a long history costs about a copy of
// the file's bytes. The kept texts are the records' texts as read, then the last written file's bytes, held once.

#include "platform/atomic_file.h"
#include "platform/file_store.h"
#include "records/session_history_json_cache.h"
#include "records/session_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <cstddef>
#include <memory>
#include <optional>

namespace velkor {

class SessionHistoryFile {
public:
    // Records a load set aside for sharing their id with a later record of the file, named for the user.
    struct SetAside {
        static constexpr qsizetype maxNamed = 5;
        int count = 0;
        QStringList names; // the first maxNamed: the stage's name and the time the run ended

        void note(const SessionRecord &record);
        // `lead` (sharedIdRecordsText, translated), then the names.
        QString notice(const QString &lead) const;
    };

    struct Reading {
        enum class Status {
            missing,  // nothing at the path
            ok,       // an array was read
            unusable, // no file to read (a folder, a device, past the cap), not JSON or not an array: nothing of it
                      // is used, and it goes aside before it is first written over
            // The system refused the read (no access, an input/output error, part way too): what the file holds is
            // not known and may be whole. Nothing of it is used and nothing is written over it.
            failed,
        };
        Status status = Status::missing;
        QList<SessionRecord> records; // the readable records with at least one shot, in file order
        int damagedRecords = 0;       // entries that are no object, and objects the record reader refused
        // Records without shots, that lost a shot entry that is no object or a member (one the writer does not
        // write, or a key given twice), and records of an id a later record has.
        int leftOut = 0;
        SetAside setAside;            // the records of an id a later record has: the merge keeps the later one
        // Records the journal brought: the file does not hold them yet. An unusable reading holds these alone; a
        // failed one takes none in.
        int journaled = 0;
        QString error;                // why, when unusable or failed

        // The file holds something the records do not keep: it goes aside before it is written over.
        bool keepAside() const { return status == Status::unusable || damagedRecords > 0 || leftOut > 0; }
    };

    using Value = QList<SessionRecord>;
    // The reading tells more than the records: damaged records are told to the user.
    using Loaded = Reading;

    static constexpr const char *fileName = "session_history.json";
    // The user's texts: a failed write with its retry action, and a load that had to leave records out.
    static const QString writeFailedText;
    static const QString retryActionLabel;
    static const QString damagedRecordsText;
    // The lead of the notice naming the records set aside for sharing an id (SetAside::notice).
    static const QString sharedIdRecordsText;
    // Followed by where the file a write replaced was kept (takeKeptAside).
    static const QString keptAsideText;
    // A history grows with every run; a file past this is refused unread (and kept aside) rather than filling
    // the memory, and a write that would pass it is refused.
    static constexpr qint64 maxFileBytes = file_size_limit::sessionHistory;
    // The most shots of one run's record the reader takes (some twenty hours of a shot a second); a write of a
    // record with more is refused, like a history past maxFileBytes.
    static constexpr qsizetype maxShotsPerRecord = 75'000;
    // Every value of a record of the most shots, as parseJson counts them: its object, eight plain members and the
    // list of shots, each shot's object with its twelve members (and the bytes of its one long key,
    // "stageTargetIndex"), and the bytes of the record's texts up to a mebibyte. One record is parsed with no more
    // allowed, whatever its size: a record of one long text is refused before the text is built.
    static constexpr std::size_t maxRecordValues = 10 + (13 + jsonTextWeight(16)) * std::size_t(maxShotsPerRecord) +
                                                   jsonTextWeight(std::size_t(1) << 20);

    explicit SessionHistoryFile(QString path);
    // Writes still waiting are written as one last write of the list, which lands on the file's chain
    // (WriteChain::finishAll waits for it at quit); their callers get its outcome. When they wait for the first
    // load (or no load was asked for), that write waits for the read and merges the list onto what it found, the way
    // the load would have (merged()): a run kept while a long history was still being read is kept. Nothing is
    // written after a read that failed.
    ~SessionHistoryFile();
    SessionHistoryFile(const SessionHistoryFile &) = delete;
    SessionHistoryFile &operator=(const SessionHistoryFile &) = delete;

    const QString &path() const;

    // Reads the file after the writes queued before. The first load merges what it read into the list - an ok
    // reading, or one that brought runs from the journal, the list's records winning (merged()) - and lets the
    // writes run: they fail, leaving the file as it is, when the read itself failed (a failed reading carrying
    // why). A load after a first one that failed is a first load again: the writes asked meanwhile wait for it. A
    // later load reads the file again and changes nothing of the list.
    QCoro::Task<Reading> load();
    // The first load failed, and no load has read the file since: every write fails until one does.
    bool loadFailed() const;
    // ---- the one way the history changes --------------------------------------------------------------------------
    // A change is kept into the journal and made to the file's list at once, the journal in a write of its own size,
    // so that the next load takes it in whatever becomes of the history's writes; the first history write that
    // starts after it and lands drops it from the journal. The history's write is then asked for with write(): the
    // journal never waits for the history's first load, the write does.
    class Change;
    // A run's record, live (after a shot) or final: first in the list, in place of an earlier one of its id. The
    // newest run's record is kept beside the list until another change comes, so that a shot costs no copy of it.
    [[nodiscard]] Change keepRun(SessionRecord record);
    // The records an import brought, merged into the list, a record of the list winning over one of its id; the
    // journal keeps those of an id the list had none of. No records: nothing changes.
    [[nodiscard]] Change keepImported(const QList<SessionRecord> &records);
    // Nothing new: the list written again - the retry of a failed write, the write that takes in the runs a load
    // brought from the journal.
    [[nodiscard]] Change keepNothingNew();
    // Writes the list, newest first, as the whole file: one step at the end of the chain, or, when later writes are
    // asked for before it starts, the one write that serves them all. The list is that of the moment the step
    // starts, put together on the chain's worker, so that a run's write costs the owner the same however long the
    // history. Completes with the outcome of the write that carried it; a failure is logged.
    QCoro::Task<WriteResult> write(Change change);
    // Records in the journal not yet in a history write that landed.
    int journaledRecords() const;
    // Every change kept until now has landed in the journal's file: the next load finds it whatever becomes of the
    // history's writes. Not while a journal write that holds it is under way, nor after one that failed.
    bool changesOnDisk() const;
    // Where the last write that landed kept the file it replaced ("<name>.bad-<stamp>"), once: empty once taken,
    // and when no write kept one.
    QString takeKeptAside();

    bool loaded() const;
    // Saves asked for that have not ended, those the running write carries counted.
    int pendingWrites() const;

    // The history as it stands, newest first: what the first load read with every change kept since made to it, the
    // list the next write writes and the one the home screen shows. While the newest run's record is kept apart,
    // a list made for the caller.
    QList<SessionRecord> records() const;

    // The compact array of the records' JSON objects.
    static QByteArray serialize(const QList<SessionRecord> &records);
    // `record` first, then every record of `earlier` of another id, in their order: a run's record replaces the
    // one it left before.
    static QList<SessionRecord> withRecordFirst(const SessionRecord &record, const QList<SessionRecord> &earlier);
    // The stored records and those in memory by id, the one in memory winning, newest `finishedAt` first.
    static QList<SessionRecord> merged(const QList<SessionRecord> &stored, const QList<SessionRecord> &inMemory);

private:
    struct State;
    struct Records;
    // The journal reads its file as the history is read; tests and benchmarks read and write the files at once.
    friend class SessionHistoryJournal;
    friend class SessionHistoryFileProbe;

    // ---- the file work, blocking: the jobs of load() and write() --------------------------------------------------
    // Also removes the temporaries a killed writer left beside the file.
    static Reading readNow(const QString &path);
    // What the first load reads: the file with its journal taken in.
    static Reading readWithJournalNow(const QString &path);
    // Refuses, writing nothing, a history whose bytes pass `maxBytes` or with a record past maxShotsPerRecord. Writes
    // any list with no journal: only the tests' probe calls it.
    static WriteResult writeNow(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst,
                                qint64 maxBytes = maxFileBytes);
    // The list replaced by `records` as though a load had read them, nothing written: only the tests' probe calls it.
    void holdRecords(QList<SessionRecord> records);

    // The records of `records` of an id `earlier` has none of, in their order: what a merge brought.
    static QList<SessionRecord> recordsNotIn(const QList<SessionRecord> &records, const QList<SessionRecord> &earlier);

    // readNow, keeping the text of each record that is stored as the writer writes it in `jsonCache`.
    static Reading readKeepingJson(const QString &path, SessionHistoryJsonCache *jsonCache);
    // `reading` with the journal's records in place of the stored ones of their ids (a missing file reads as an
    // empty history then). An unusable reading stays unusable, holding the journal's records alone.
    static Reading withJournalTakenIn(Reading reading, const QList<SessionRecord> &journal);
    static ReplaceResult writeFromJsonCache(const QString &path, const QList<SessionRecord> &records,
                                            bool moveAsideFirst, qint64 maxBytes, SessionHistoryJsonCache &jsonCache);

    std::shared_ptr<State> m_state;
};

// A change kept into the history's journal and list, to be written with SessionHistoryFile::write: made only by the
// file's keep functions, so that no write is asked for but after a change was kept. It carries nothing: what is
// written is the file's own list.
class SessionHistoryFile::Change {
public:
    Change(Change &&) noexcept = default;
    Change &operator=(Change &&) noexcept = default;
    Change(const Change &) = delete;
    Change &operator=(const Change &) = delete;

private:
    friend class SessionHistoryFile;
    Change() = default;
};

// Not a FileStore: it has no save of a whole list, only the changes above.

} // namespace velkor
