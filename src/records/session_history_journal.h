#pragma once

// The journal of the session history: the records kept since the last write of the history that landed, in a small
// file of their own beside it ("session_history.json.journal", a compact array of records like the history's).
//
// A long history's rewrite takes a while on a slow disk - minutes for a few hundred MiB on a stick - and a quit in
// the middle of it must not lose the run just kept. A run's record goes to the journal as it is kept, in a write
// the size of the runs not yet in the history, however long the history: the run is on the disk in a moment, on
// any disk. The next start takes the journal in with the history (SessionHistoryFile::load), and the first history
// write that lands after that drops it.
//
// Its writes are the jobs of a chain of their own, so that they never wait behind the history's write. A record is
// written whole with the journal's others through a temporary file and a rename; while a write runs, the newest
// journal waits and is written next. A journal file that cannot be read, or whose read left entries out (damaged
// ones, members this program does not write), is kept aside as it is first written over, as the history is, and the
// log says so.
//
// Taking it in twice is harmless: a record of the journal takes the place of the history's record of its id unless
// that one is further on in the run (withJournal), so the run is in the history once, whatever write landed before a
// kill.
//
// What the history file writes is its own list, and that list changes only by its keep functions
// (SessionHistoryFile::keepRun, keepImported), each of which keeps its records here first: a run's record after each
// shot and at its end, and the records an import brought. A write takes no list, so no record reaches the history
// but one kept here or read from the history and this journal. A record the load leaves out (no shots, an id a later
// record has) is left out again by the next load of the same file. So the history as last landed with the journal
// taken in is the list last written, and once the journal's writes have landed, the quit may leave the history's
// rewrite unfinished (quitCover).

#include "records/session_record.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>

namespace velkor {

class SessionHistoryJournal {
public:
    explicit SessionHistoryJournal(QString historyPath);
    // A journal not yet written is queued as a last write (WriteChain::finishAll waits for it at quit); when the
    // file was never read, that write takes in the records it holds.
    ~SessionHistoryJournal();
    SessionHistoryJournal(const SessionHistoryJournal &) = delete;
    SessionHistoryJournal &operator=(const SessionHistoryJournal &) = delete;

    // The journal file beside the history at `historyPath`.
    static QString pathFor(const QString &historyPath);
    const QString &path() const;

    // Reads the file once, after the writes queued on its chain before; a later call gives what that read found.
    // The records it found are kept in the journal until a history write asked after foundRecordsTakenIn() lands.
    QCoro::Task<QList<SessionRecord>> found();
    // The caller's list holds the records found from now on: a history write asked later may drop them.
    void foundRecordsTakenIn();

    // Writes `record` to the journal in place of an earlier one of its id.
    void keep(SessionRecord record);
    // The same for each of `records`, in one write.
    void keep(const QList<SessionRecord> &records);
    // Every record kept until now: what a history write asked now holds.
    std::uint64_t mark() const;
    // A history write asked at `mark` has landed: the records kept until then are in the history file.
    void historyWritten(std::uint64_t mark);

    // Records kept and not yet in a history write that landed.
    int pendingRecords() const;

    // Holds once every record kept has landed in the journal's file: a history write may then be left unfinished
    // at the quit, since the next load takes the journal in. Asked on any thread (WriteChain::QuitCover); it
    // outlives the journal.
    std::function<bool()> quitCover() const;

    // `stored` with the records of `journal` in place of those of their ids, except where the stored one is further
    // on in its run - more shots, or as many and final where the journal's is live: what grows, not the wall clock,
    // which may have stepped back - newest `finishedAt` first.
    static QList<SessionRecord> withJournal(const QList<SessionRecord> &stored, const QList<SessionRecord> &journal);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace velkor
