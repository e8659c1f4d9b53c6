#pragma once

// One copy of the program at a time per storage folder. Two copies would each keep their own view of the stored
// files and write them over each other's, so the later write of one would drop the other's last change; the
// second copy says that one is running and does not start instead.

#include <QLockFile>
#include <QString>

namespace velkor {

class SingleInstanceLock {
public:
    static constexpr const char *fileName = "velkor.lock";

    enum class Outcome {
        held,          // this process holds the lock until the object is destroyed
        heldElsewhere, // a running process holds it
        unavailable,   // the lock file cannot be made (folder missing and not creatable, no space, …)
    };

    // Takes the lock file in `folder`, creating the folder when missing. A lock left by a process that is no
    // longer running is taken over; a lock of a running copy is never taken, however old it is.
    explicit SingleInstanceLock(const QString &folder);
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    Outcome outcome() const { return m_outcome; }
    // Lets the lock go before the object is destroyed: for a process that ends without destroying it.
    void release();

    // The holder is still saving at quit (its window gone): a second copy says so rather than that one runs. The
    // mark is a file beside the lock ("velkor.saving"), made by the holder and removed by it once its writes have
    // landed, and by the next holder should a holder have died saving.
    static constexpr const char *savingFileName = "velkor.saving";
    void markSaving(bool saving) const;
    // The copy holding the lock of `folder` marked that it is saving.
    static bool savingMarked(const QString &folder);

    // The folder of the home screen's files, where the program takes its lock.
    static QString programFolder();

private:
    QString m_folder;
    QLockFile m_file;
    Outcome m_outcome = Outcome::unavailable;
};

} // namespace velkor
