#pragma once

// What the run needs of the records: the stored runs it lists and opens, the first history load it waits for, and
// where it hands the records it makes. The record keeper serves it; tests put a small list of their own in its place
// (HomeServices::runRecords).

#include "records/session_record.h"

#include <QFuture>
#include <QList>

namespace velkor {

class HomeRunRecords {
public:
    virtual ~HomeRunRecords() = default;

    // The stored runs, newest first, the live run's record among them.
    virtual QList<SessionRecord> storedRuns() const = 0;
    // The first session history load; finished once it has ended.
    virtual QFuture<void> historyLoaded() const = 0;
    // Keeps a record the run made, as the newest of the history in place of an earlier one of the same id.
    virtual void keepRunRecord(SessionRecord record) = 0;
    // Opens the summary of a stored run.
    virtual void showSceneSession(const SessionRecord &record) = 0;
};

} // namespace velkor
