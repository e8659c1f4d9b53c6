#include "runner/single_instance_lock.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace velkor {

namespace {

QString savingMarkIn(const QString &folder)
{
    return StoragePaths::join(folder, QString::fromLatin1(SingleInstanceLock::savingFileName));
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &folder)
    : m_folder(folder), m_file(StoragePaths::join(folder, QString::fromLatin1(fileName)))
{
    // A program runs for hours: a lock is stale only when its process has gone, never by its age.
    m_file.setStaleLockTime(0);
    if (!QDir().mkpath(folder))
        return;
    if (m_file.tryLock(0)) {
        m_outcome = Outcome::held;
        markSaving(false); // left by a holder that died saving
        return;
    }
    m_outcome = m_file.error() == QLockFile::LockFailedError ? Outcome::heldElsewhere : Outcome::unavailable;
}

void SingleInstanceLock::release()
{
    if (m_outcome != Outcome::held)
        return;
    markSaving(false);
    m_file.unlock();
    m_outcome = Outcome::unavailable;
}

void SingleInstanceLock::markSaving(bool saving) const
{
    if (m_outcome != Outcome::held)
        return;
    const QString path = savingMarkIn(m_folder);
    if (!saving) {
        QFile::remove(path);
        return;
    }
    // Only a sign for a second copy: no flush, and a mark that cannot be made costs that copy its message alone.
    AtomicWriteOptions options;
    options.flush = false;
    if (const WriteResult written = writeFileAtomically(path, QByteArray::number(QCoreApplication::applicationPid()),
                                                        options);
        !written.ok)
        qWarning("Cannot mark the quit's saving: %s", qUtf8Printable(written.error));
}

bool SingleInstanceLock::savingMarked(const QString &folder)
{
    return QFile::exists(savingMarkIn(folder));
}

QString SingleInstanceLock::programFolder()
{
    return StoragePaths::homeDocumentsFolder();
}

} // namespace velkor
