#pragma once

// The session history file: one compact JSON array of the stage run records, newest first, written whole after
// every save through a temporary file and a rename.
//
// Writes are steps on one chain: each runs after the one before it has ended, written or failed, and the first
// waits for the first load to be taken in, so that a save made while the file is still being read never writes
// over the records stored there. A step takes the records when it starts (the owner's list of that moment, a
// cheap copy of an implicitly shared list); turning them into bytes and writing them happens on the chain's
// worker, so a long history costs the window thread nothing per save.
//
// A file that holds what the records do not - unreadable, not JSON, not an array, or with an entry that is no
// record or a record of the wrong shape - is moved aside ("<name>.bad-<stamp>") before it is first written over;
// the readable records of it are loaded all the same.
//
// A file from which the load left anything out - a record without shots, or a shot entry that is no object - is
// kept aside the same way, without the damaged-records notice: nothing of it was damaged.
//
// The file is read record by record (forEachJsonArrayElement), each record parsed as it is found, never as one
// tree. A file with more entries than a history of its cap could hold, or whose entries hold more records and
// shots than its bytes could as this program writes them, is refused as unusable: such a file would cost many
// times its size in memory. No write makes the file larger than the reader takes: a history that outgrows
// file_size_limit::sessionHistory stays in memory with the write failure message instead of being written as a
// file the next start would refuse.
//
// Each record's text as read, and as last written, is kept (SessionHistoryTexts): a write turns into text only the
// records that changed since and copies the rest, so a save of a run into a long history costs about a copy of
// the file's bytes. The kept texts are the last written file's bytes, held once.

#include "platform/atomic_file.h"
#include "platform/write_chain.h"
#include "records/session_history_texts.h"
#include "records/session_record.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velkor {

class SessionHistoryFile : public QObject {
    Q_OBJECT

public:
    struct Reading {
        enum class Status {
            missing,  // nothing at the path
            ok,       // an array was read
            unusable, // unreadable, not JSON or not an array: nothing of it is used
        };
        Status status = Status::missing;
        QList<SessionRecord> records; // the readable records with at least one shot, in file order
        int damagedRecords = 0;       // entries that are no object, and objects the record reader refused
        int leftOut = 0;              // records without shots, and records that lost a shot entry that is no object
        QString error;                // why, when unusable

        // The file holds something the records do not keep: it goes aside before it is written over.
        bool keepAside() const { return status == Status::unusable || damagedRecords > 0 || leftOut > 0; }
    };

    // The records to write, newest first, asked for on the owner's thread when a write step starts.
    using Snapshot = std::function<QList<SessionRecord>()>;
    // Takes in what the first load read, on the owner's thread, before any write step runs.
    using Merge = std::function<void(const Reading &reading)>;
    // Told on the owner's thread of every write step that failed.
    using FailureHandler = std::function<void(const WriteResult &result)>;

    static constexpr const char *fileName = "session_history.json";
    // The user's texts: a failed write with its retry action, and a load that had to leave records out.
    static const QString writeFailedText;
    static const QString retryActionLabel;
    static const QString damagedRecordsText;
    // A history grows with every run; a file past this is refused unread (and kept aside) rather than filling
    // the memory, and a write that would pass it is refused.
    static constexpr qint64 maxFileBytes = file_size_limit::sessionHistory;

    SessionHistoryFile(QString path, Snapshot snapshot, QObject *parent = nullptr);
    // Steps still waiting behind a running one are written as one last write of the snapshot of this moment,
    // which holds everything they would have written; it lands before the destructor returns.
    ~SessionHistoryFile() override;

    const QString &path() const;
    void setFailureHandler(FailureHandler handler);

    // The first load: reads the file on the worker, hands the reading to `merge`, then lets the write steps run.
    // Gives false when the read itself failed; every write step fails then, and the file is left as it is. Once
    // only: a later call reads nothing and gives whether the first one has been taken in by then.
    QCoro::Task<bool> load(Merge merge);
    // Asks for one write step at the end of the chain. The future finishes when the step has ended, written or
    // failed; it never carries an error.
    QFuture<void> persist();

    bool loaded() const;
    // Write steps asked for that have not ended, the running one counted.
    int pendingWrites() const;

    // ---- the file work, blocking -----------------------------------------------------------------------------

    // Also removes the temporaries a killed writer left beside the file.
    static Reading readNow(const QString &path);
    // The compact array of the records' JSON objects.
    static QByteArray serialize(const QList<SessionRecord> &records);
    // Refuses, writing nothing, a history whose bytes pass `maxBytes`.
    static WriteResult writeNow(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst,
                                qint64 maxBytes = maxFileBytes);
    // `record` first, then every record of `earlier` of another id, in their order: a run's record replaces the
    // one it left before.
    static QList<SessionRecord> withRecordFirst(const SessionRecord &record, const QList<SessionRecord> &earlier);
    // The stored records and those in memory by id, the one in memory winning, newest `finishedAt` first.
    static QList<SessionRecord> merged(const QList<SessionRecord> &stored, const QList<SessionRecord> &inMemory);

private:
    struct State;

    // readNow, keeping the text of each record that is stored as the writer writes it in `texts`.
    static Reading readKeepingTexts(const QString &path, SessionHistoryTexts *texts);
    static WriteResult writeFromTexts(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst,
                                      qint64 maxBytes, SessionHistoryTexts &texts);

    std::shared_ptr<State> m_state;
    // Last member: destroyed first, so that the writes still queued land before the store is gone.
    WriteChain m_chain;
};

} // namespace velkor
