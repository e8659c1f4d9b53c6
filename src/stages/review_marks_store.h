#pragma once

// The marks file as a store: its load and its writes are jobs of the file's write chain (writeChainForFile), so
// they run off the window thread, one after another, and a toggle asked while the file is read lands after it.
//
// A toggle reads the file again inside its job and sets or clears its own key alone, so that toggles queued one
// after another never lose one another, nor marks another copy of the program wrote meanwhile. Whether the key is
// set or cleared is decided when the toggle is asked, from the marks as the toggles queued before will leave them:
// two quick toggles of one key come back to where they started.
//
// A file that is there but cannot be read, is not an array, or holds elements that are not strings (which a
// rewrite would drop) is moved aside ("<name>.bad-<stamp>") before the first write over it; the new file starts
// from the marks held in memory. The temporaries a killed writer left beside the file are removed at load.

#include "platform/atomic_file.h"
#include "stages/review_marks_file.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <memory>

namespace velkor {

class ReviewMarksStore {
public:
    struct Toggled {
        WriteResult result;
        // What the file holds after the toggle; after a failure, the marks as they were.
        QSet<QString> marks;
    };

    explicit ReviewMarksStore(QString path);
    ~ReviewMarksStore();
    ReviewMarksStore(const ReviewMarksStore &) = delete;
    ReviewMarksStore &operator=(const ReviewMarksStore &) = delete;

    const QString &path() const;

    // Reads the file once the writes queued before have run. A file that reads is taken as the store's marks;
    // a missing or unusable one leaves them as they were.
    QCoro::Task<ReviewMarksFile::Reading> load();
    // Sets `key`, or clears it when the marks hold it once the toggles queued before have landed.
    QCoro::Task<Toggled> toggle(QString key);

    // ---- the file work, blocking: for jobs -----------------------------------------------------------------------

    // Also removes the temporaries a killed writer left beside the file.
    static ReviewMarksFile::Reading readNow(const QString &path);
    // Sets (`present`) or clears `key` in the file. `fallback` holds the marks to start from when the file is
    // missing or cannot be used; such a file is moved aside first. Marks the reader would refuse (larger than
    // file_size_limit::settings, or more values than it builds for such a file) are refused and nothing is
    // written. On success `written` gets the marks written.
    static WriteResult setNow(const QString &path, const QString &key, bool present, const QSet<QString> &fallback,
                              QSet<QString> &written);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace velkor
