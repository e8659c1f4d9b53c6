#pragma once

// The marks file as a store: its load and its saves are jobs of the file's write chain (writeChainForFile), so
// they run off the window thread, one after another, and a save asked while the file is read lands after it.
//
// A save sets and clears only what it changes: the keys that the marks it is given set or clear against the marks
// as the saves queued before will leave them (expectedMarks()). Its job reads the file again and changes those
// keys alone, so that saves queued one after another never lose one another, nor marks another copy of the
// program wrote meanwhile; two quick toggles of one key come back to where they started.
//
// A file that is there but cannot be read, is not an array, or holds elements that are not strings (which a
// rewrite would drop) is moved aside ("<name>.bad-<stamp>") before the first write over it; the new file starts
// from the marks held in memory. The temporaries a killed writer left beside the file are removed at load.

#include "platform/atomic_file.h"
#include "platform/file_store.h"
#include "stages/review_marks_file.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <memory>

namespace velkor {

class ReviewMarksStore {
public:
    using Value = QSet<QString>;
    // The reading's status matters to the caller: a missing or unusable file leaves the favourites it has.
    using Loaded = ReviewMarksFile::Reading;

    // What one save changes in the file.
    struct Change {
        QSet<QString> set;
        QSet<QString> cleared;
    };

    // `marksWithoutAFile` are the marks while no file has been read or written: what a missing or unusable file
    // stands for, and what the first save starts from.
    explicit ReviewMarksStore(QString path, QSet<QString> marksWithoutAFile = {});
    ~ReviewMarksStore();
    ReviewMarksStore(const ReviewMarksStore &) = delete;
    ReviewMarksStore &operator=(const ReviewMarksStore &) = delete;

    const QString &path() const;

    // Reads the file once the saves queued before have run. A file that reads is taken as the store's marks;
    // a missing or unusable one leaves them as they were.
    QCoro::Task<ReviewMarksFile::Reading> load();
    // Sets and clears in the file what `marks` changes against expectedMarks(). After it has landed, marks() is
    // what the file holds; after a failure, the marks as they were.
    QCoro::Task<WriteResult> save(QSet<QString> marks);

    // The marks as the load and the saves that landed left them.
    const QSet<QString> &marks() const;
    // The marks once every save queued has landed: what the next save's change is taken against.
    QSet<QString> expectedMarks() const;

    // ---- the file work, blocking: the jobs of load() and save() ---------------------------------------------------

    // Also removes the temporaries a killed writer left beside the file.
    static ReviewMarksFile::Reading readNow(const QString &path);
    // Makes `change` in the file. `fallback` holds the marks to start from when the file is missing or cannot be
    // used; such a file is moved aside first. Marks the reader would refuse (larger than
    // file_size_limit::settings, or more values than it builds for such a file) are refused and nothing is
    // written. On success `written` gets the marks written.
    static WriteResult setNow(const QString &path, const Change &change, const QSet<QString> &fallback,
                              QSet<QString> &written);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

static_assert(FileStore<ReviewMarksStore>);

} // namespace velkor
