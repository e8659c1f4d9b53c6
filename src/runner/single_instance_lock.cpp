#include "runner/single_instance_lock.h"

#include "platform/storage_paths.h"

#include <QDir>

namespace velkor {

SingleInstanceLock::SingleInstanceLock(const QString &folder)
    : m_file(StoragePaths::join(folder, QString::fromLatin1(fileName)))
{
    // A program runs for hours: a lock is stale only when its process has gone, never by its age.
    m_file.setStaleLockTime(0);
    if (!QDir().mkpath(folder))
        return;
    if (m_file.tryLock(0)) {
        m_outcome = Outcome::held;
        return;
    }
    m_outcome = m_file.error() == QLockFile::LockFailedError ? Outcome::heldElsewhere : Outcome::unavailable;
}

QString SingleInstanceLock::programFolder()
{
    return StoragePaths::homeDocumentsFolder();
}

} // namespace velkor
