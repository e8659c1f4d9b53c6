#include "platform/atomic_file.h"

#include "platform/time_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velkor {

namespace {

std::mutex faultMutex;
ScopedAtomicWriteFault::Hook faultHook;

bool injectedFault(AtomicWriteStep step, const QString &target)
{
    ScopedAtomicWriteFault::Hook hook;
    {
        std::lock_guard lock(faultMutex);
        hook = faultHook;
    }
    return hook && hook(step, target);
}

std::filesystem::path toFilesystemPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString describe(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

bool syncFile(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef _WIN32
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the new bytes are in place by then, so
// a failure here is not reported.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef _WIN32
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
#endif
}

} // namespace

WriteResult writeFileAtomically(const QString &target, const QByteArray &bytes, const AtomicWriteOptions &options)
{
    const QString folder = QFileInfo(target).absolutePath();
    const QString temporary = target + options.temporarySuffix;
    if (options.temporarySuffix.isEmpty())
        return WriteResult::failure(QStringLiteral("no temporary suffix for %1").arg(target));

    if (options.createParentFolders) {
        if (injectedFault(AtomicWriteStep::createFolders, target))
            return WriteResult::failure(QStringLiteral("cannot create folder %1: injected failure").arg(folder));
        std::error_code error;
        std::filesystem::create_directories(toFilesystemPath(folder), error);
        if (error)
            return WriteResult::failure(QStringLiteral("cannot create folder %1: %2").arg(folder, describe(error)));
    }

    QFile file(temporary);
    auto fail = [&](const QString &what, const QString &reason) {
        file.close();
        QFile::remove(temporary);
        return WriteResult::failure(QStringLiteral("%1 %2: %3").arg(what, temporary, reason));
    };

    if (injectedFault(AtomicWriteStep::openTemporary, target))
        return WriteResult::failure(QStringLiteral("cannot open %1: injected failure").arg(temporary));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot open"), file.errorString());

    if (injectedFault(AtomicWriteStep::write, target))
        return fail(QStringLiteral("cannot write"), QStringLiteral("injected failure"));
    if (file.write(bytes) != bytes.size())
        return fail(QStringLiteral("cannot write"), file.errorString());

    if (options.flush) {
        if (injectedFault(AtomicWriteStep::flush, target))
            return fail(QStringLiteral("cannot flush"), QStringLiteral("injected failure"));
        if (!syncFile(file))
            return fail(QStringLiteral("cannot flush"), file.errorString());
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot close"), file.errorString());

    if (injectedFault(AtomicWriteStep::rename, target))
        return fail(QStringLiteral("cannot rename"), QStringLiteral("injected failure"));
    // std::filesystem::rename replaces an existing target in one step (QFile::rename refuses to).
    std::error_code error;
    std::filesystem::rename(toFilesystemPath(temporary), toFilesystemPath(target), error);
    if (error)
        return fail(QStringLiteral("cannot rename"), describe(error));

    if (options.flush)
        syncFolder(folder);
    return WriteResult::success();
}

FileReadResult readFile(const QString &path)
{
    FileReadResult result;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        result.status = FileReadResult::Status::missing;
        return result;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        result.status = FileReadResult::Status::unreadable;
        result.error = info.isDir() ? QStringLiteral("%1 is a folder").arg(path) : file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = FileReadResult::Status::unreadable;
        result.error = file.errorString();
        result.bytes.clear();
        return result;
    }
    result.status = FileReadResult::Status::ok;
    return result;
}

std::optional<QByteArray> readFileBytes(const QString &path)
{
    FileReadResult result = readFile(path);
    if (!result.ok())
        return std::nullopt;
    return std::move(result.bytes);
}

MoveAsideResult moveFileAside(const QString &path)
{
    return moveFileAside(path, currentMicrosecondsSinceEpoch());
}

MoveAsideResult moveFileAside(const QString &path, std::int64_t nowMicrosecondsSinceEpoch)
{
    MoveAsideResult result;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return result;

    const QString base = path + QStringLiteral(".bad-") + fileNameStamp(nowMicrosecondsSinceEpoch);
    QString destination = base;
    for (int counter = 2; QFileInfo::exists(destination) || QFileInfo(destination).isSymLink(); ++counter)
        destination = base + QLatin1Char('-') + QString::number(counter);

    std::error_code error;
    std::filesystem::rename(toFilesystemPath(path), toFilesystemPath(destination), error);
    if (error) {
        result.ok = false;
        result.error = QStringLiteral("cannot move %1 aside: %2").arg(path, describe(error));
        return result;
    }
    result.movedTo = destination;
    return result;
}

ScopedAtomicWriteFault::ScopedAtomicWriteFault(Hook hook)
{
    std::lock_guard lock(faultMutex);
    m_previous = std::exchange(faultHook, std::move(hook));
}

ScopedAtomicWriteFault::ScopedAtomicWriteFault(AtomicWriteStep step)
    : ScopedAtomicWriteFault(Hook([step](AtomicWriteStep current, const QString &) { return current == step; }))
{
}

ScopedAtomicWriteFault::~ScopedAtomicWriteFault()
{
    std::lock_guard lock(faultMutex);
    faultHook = std::move(m_previous);
}

WriteResult replaceUnreadableAndWrite(const QString &path, bool currentUnreadable, const QByteArray &bytes,
                                      const AtomicWriteOptions &options)
{
    if (currentUnreadable) {
        const MoveAsideResult moved = moveFileAside(path);
        if (!moved.ok)
            return WriteResult::failure(moved.error);
    }
    return writeFileAtomically(path, bytes, options);
}

} // namespace velkor
