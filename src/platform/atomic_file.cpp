#include "platform/atomic_file.h"

#include "platform/time_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
// Without min and max macros; NOMINMAX goes again after, for the files batched after this one.
#ifndef NOMINMAX
#define NOMINMAX
#include <windows.h>
#undef NOMINMAX
#else
#include <windows.h>
#endif
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velkor {

namespace {

std::mutex faultMutex;
ScopedAtomicWriteFault::Hook faultHook;
ScopedFileReadRace::Hook readRaceHook;
ScopedFileReadFault::Hook readFaultHook;

// Puts `hook` in `slot` under the lock the steps read it with; gives the one it replaces.
template <typename Hook>
Hook swapHook(Hook &slot, Hook hook)
{
    std::lock_guard lock(faultMutex);
    return std::exchange(slot, std::move(hook));
}

// A copy of the hook in `slot`, taken under the lock and called outside it: a hook may wait.
template <typename Hook>
Hook currentHook(const Hook &slot)
{
    std::lock_guard lock(faultMutex);
    return slot;
}

bool injectedFault(AtomicWriteStep step, const QString &target)
{
    const ScopedAtomicWriteFault::Hook hook = currentHook(faultHook);
    return hook && hook(step, target);
}

// The error number a test makes a read step fail with; 0 for none.
int injectedReadFault(FileReadStep step, const QString &path, qint64 bytesRead)
{
    const ScopedFileReadFault::Hook hook = currentHook(readFaultHook);
    return hook ? hook(step, path, bytesRead) : 0;
}

[[maybe_unused]] void injectedReadRace(const QString &path)
{
    if (const ScopedFileReadRace::Hook hook = currentHook(readRaceHook))
        hook(path);
}

std::filesystem::path toFilesystemPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFilesystemPath(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QString describe(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

// As many links as the system itself follows in one path before it takes them for a loop.
constexpr int maxLinksFollowed = 40;

// Where the links at a path lead.
struct LinkEnd {
    bool link = false; // the path is a symbolic link
    // The end of the chain of links: the path itself when it is no link. Empty when the chain has no end (a loop)
    // or a link in it cannot be read; `error` says why.
    QString path;
    std::filesystem::file_type type = std::filesystem::file_type::not_found; // what is at the end
    QString error;
};

LinkEnd followLinks(const QString &path)
{
    namespace fs = std::filesystem;
    LinkEnd end;
    const QString start = QFileInfo(path).absoluteFilePath();
    fs::path current = toFilesystemPath(start);
    for (int followed = 0;; ++followed) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (status.type() != fs::file_type::not_found && error) {
            end.error = QStringLiteral("cannot follow %1: %2").arg(path, describe(error));
            return end;
        }
        if (status.type() != fs::file_type::symlink) {
            end.path = followed == 0 ? start : fromFilesystemPath(current);
            end.type = status.type();
            return end;
        }
        end.link = true;
        fs::path next;
        if (followed == maxLinksFollowed)
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        else
            next = fs::read_symlink(current, error);
        if (error) {
            end.error = QStringLiteral("cannot follow the link %1: %2").arg(path, describe(error));
            return end;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

// A link whose chain ends at a regular file, or at nothing in a folder that is there: a file a write may make
// or replace where the link leads. Never a folder, a device or a folder made up beyond the link.
bool leadsToAFileToWrite(const LinkEnd &end)
{
    if (end.path.isEmpty())
        return false;
    if (end.type == std::filesystem::file_type::regular)
        return true;
    std::error_code error;
    return end.type == std::filesystem::file_type::not_found
           && std::filesystem::is_directory(toFilesystemPath(QFileInfo(end.path).absolutePath()), error);
}

// A link whose chain ends at nothing in a folder that is there names a file not made yet (a synced copy deleted, or
// yet to come): it reads as missing, and a write makes the file where the link leads.
bool leadsToAFileNotMadeYet(const LinkEnd &end)
{
    return end.type == std::filesystem::file_type::not_found && leadsToAFileToWrite(end);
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

qint64 currentProcessId()
{
#ifdef _WIN32
    return static_cast<qint64>(::GetCurrentProcessId());
#else
    return static_cast<qint64>(::getpid());
#endif
}

// Told apart from an earlier process that had the same id (ids are reused, in containers even at every start).
const QString &processToken()
{
    static const QString token = QString::number(QRandomGenerator::system()->generate(), 16);
    return token;
}

// "." + process id + "-" + process token + "-" + a counter of this process's writes + ".tmp".
QString uniqueTemporarySuffix()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral(".%1-%2-%3.tmp").arg(currentProcessId()).arg(processToken()).arg(++counter);
}

bool processIsRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
#ifdef _WIN32
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
#else
    if (processId > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
#endif
}

// A temporary writeFileAtomically makes: the name of its target, and who wrote it (nothing for the fixed
// ".tmp" of older versions).
struct TemporaryName {
    QString targetName;
    qint64 processId = 0;
    QString processToken;
};

std::optional<TemporaryName> parseTemporaryName(const QString &name)
{
    static const QRegularExpression unique(
        QRegularExpression::anchoredPattern(QStringLiteral("(.+)\\.([0-9]{1,18})-([0-9a-f]{1,16})-[0-9]{1,20}\\.tmp")),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = unique.match(name);
    if (match.hasMatch())
        return TemporaryName{match.captured(1), match.captured(2).toLongLong(), match.captured(3)};
    if (name.size() > 4 && name.endsWith(QLatin1String(".tmp")))
        return TemporaryName{name.chopped(4), 0, {}};
    return std::nullopt;
}

// Whether a writer may still rename the temporary: it is this process's own, or that of a running process.
bool writerMayBeAlive(const TemporaryName &temporary)
{
    if (temporary.processId == currentProcessId())
        return temporary.processToken == processToken();
    return processIsRunning(temporary.processId);
}

} // namespace

int removeLeftoverTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QString targetName = info.fileName();
    int removed = removeLeftoverTemporaries(info.absolutePath(),
                                            [&targetName](const QString &name) { return name == targetName; });
    // A write through a link leaves its temporary beside the file the link leads to, in a folder that may be the
    // user's own: there only the unique names are taken.
    const LinkEnd end = followLinks(target);
    if (end.link && leadsToAFileToWrite(end)) {
        const QFileInfo linked(end.path);
        removed += removeLeftoverTemporaries(
            linked.absolutePath(), [name = linked.fileName()](const QString &fileName) { return fileName == name; },
            LeftoverKind::uniqueFiles);
    }
    return removed;
}

int removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QString &fileName)> &isTarget,
                              LeftoverKind kind)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    fs::directory_iterator entries(toFilesystemPath(folder), error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        // Only the kind asked for: a folder with a file temporary's name, a device, or a link where a folder is
        // looked for, is not something this code made.
        const bool link = entries->is_symlink(typeError);
        if (kind == LeftoverKind::folders ? (link || !entries->is_directory(typeError))
                                          : (!link && !entries->is_regular_file(typeError)))
            continue;
        const QString name = fromFilesystemPath(entries->path().filename());
        const std::optional<TemporaryName> temporary = parseTemporaryName(name);
        // The fixed "<target>.tmp" carries no writer: only a file of a store's own folder may be taken for one.
        if (!temporary || (temporary->processId == 0 && kind != LeftoverKind::files)
            || !isTarget(temporary->targetName) || writerMayBeAlive(*temporary))
            continue;
        std::error_code removeError;
        const bool gone = kind == LeftoverKind::folders
                              ? fs::remove_all(entries->path(), removeError) > 0 && !removeError
                              : fs::remove(entries->path(), removeError);
        if (gone)
            ++removed;
    }
    return removed;
}

WriteResult checkWriteSize(const QString &what, qint64 size, qint64 maxBytes)
{
    if (size <= maxBytes)
        return WriteResult::success();
    return WriteResult::failure(
        QStringLiteral("%1 would take %2 bytes, more than the %3 its reader takes").arg(what).arg(size).arg(maxBytes));
}

QString uniqueTemporaryPath(const QString &target)
{
    return target + uniqueTemporarySuffix();
}

namespace {

// "<path>.<label>-<stamp>", numbered from "-2" on should that name be taken.
QString asideDestination(const QString &path, QStringView label, std::int64_t nowMicrosecondsSinceEpoch)
{
    const QString base = path + u'.' + label.toString() + u'-' + fileNameStamp(nowMicrosecondsSinceEpoch);
    QString destination = base;
    for (int counter = 2; QFileInfo::exists(destination) || QFileInfo(destination).isSymLink(); ++counter)
        destination = base + QLatin1Char('-') + QString::number(counter);
    return destination;
}

// Copies `from` to `to` a piece at a time and flushes it: the copy is on the disk before the file it keeps is
// replaced. It is written as a temporary of `from` and renamed to `to` once whole, so that a copy cut short - a
// kill, a full disk, a quit that left the write - is never found under the copy's name, and the next load of `from`
// sweeps what was left. A failed copy leaves nothing.
bool copyFlushed(const QString &from, const QString &to, QString &error)
{
    QFile source(from);
    const QString temporary = uniqueTemporaryPath(from);
    QFile copy(temporary);
    const auto failed = [&](const QString &why) {
        copy.close();
        QFile::remove(temporary);
        error = QStringLiteral("cannot keep %1 aside as %2: %3").arg(from, to, why);
        return false;
    };
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    if (!copy.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return failed(copy.errorString());
    QByteArray piece(static_cast<qsizetype>(filePieceBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(piece.data(), piece.size());
        if (read < 0)
            return failed(source.errorString());
        if (read == 0)
            break;
        if (injectedFault(AtomicWriteStep::copyAside, from))
            return failed(QStringLiteral("injected failure"));
        if (copy.write(piece.constData(), read) != read)
            return failed(copy.errorString());
    }
    if (!syncFile(copy))
        return failed(copy.errorString());
    copy.close();
    if (copy.error() != QFileDevice::NoError)
        return failed(copy.errorString());
    std::error_code renameError;
    std::filesystem::rename(toFilesystemPath(temporary), toFilesystemPath(to), renameError);
    if (renameError)
        return failed(describe(renameError));
    return true;
}

// What keepAsideForRename did.
struct KeptAside {
    WriteResult result;
    QString at;           // where it was kept, when it was
    bool renamed = false; // it was renamed there: a write that does not land puts it back
};

// Keeps what is at `written` (no link: the end of one) as "<written>.bad-<stamp>", just before new bytes are renamed
// over it. A regular file stays in place until that rename: it gets a second name (a hard link), or, where the file
// system has no links, a flushed copy. So a write that ends before its rename - a kill, a full disk, a quit that
// stopped waiting - leaves the file where the next load reads it, and one that cannot keep it leaves it there too.
// Anything else at the path (a folder, a device) holds nothing a reader takes and is renamed aside as it is.
KeptAside keepAsideForRename(const QString &written)
{
    namespace fs = std::filesystem;
    KeptAside kept;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(toFilesystemPath(written), error);
    if (status.type() == fs::file_type::not_found)
        return kept;
    const QString destination = asideDestination(written, u"bad", currentMicrosecondsSinceEpoch());
    if (status.type() != fs::file_type::regular) {
        fs::rename(toFilesystemPath(written), toFilesystemPath(destination), error);
        if (error) {
            kept.result = WriteResult::failure(QStringLiteral("cannot move %1 aside: %2").arg(written, describe(error)));
        } else {
            kept.at = destination;
            kept.renamed = true;
        }
        return kept;
    }
    if (!injectedFault(AtomicWriteStep::linkAside, written)) {
        fs::create_hard_link(toFilesystemPath(written), toFilesystemPath(destination), error);
        if (!error) {
            kept.at = destination;
            return kept;
        }
    }
    QString copyError;
    if (!copyFlushed(written, destination, copyError))
        kept.result = WriteResult::failure(copyError);
    else
        kept.at = destination;
    return kept;
}

// writeFileAtomically, keeping what the target holds aside (keepAsideForRename) just before the rename when
// `keepAside`.
ReplaceResult writeThroughTemporary(const QString &target, const QByteArray &bytes, const AtomicWriteOptions &options,
                                    bool keepAside)
{
    const auto failure = [](const QString &error) { return ReplaceResult{WriteResult::failure(error), {}}; };
    if (options.createParentFolders) {
        const QString parent = QFileInfo(target).absolutePath();
        if (injectedFault(AtomicWriteStep::createFolders, target))
            return failure(QStringLiteral("cannot create folder %1: injected failure").arg(parent));
        std::error_code error;
        std::filesystem::create_directories(toFilesystemPath(parent), error);
        if (error)
            return failure(QStringLiteral("cannot create folder %1: %2").arg(parent, describe(error)));
    }

    // A file linked elsewhere (into a synced folder, say) stays linked: the write lands where the link leads,
    // through a temporary beside that file, since a rename over the link would put a plain file in its place.
    QString written = target;
    const LinkEnd end = followLinks(target);
    if (end.link) {
        if (end.path.isEmpty())
            return failure(end.error);
        if (!leadsToAFileToWrite(end)) {
            return failure(
                QStringLiteral("the link %1 leads to %2, which is no file to write").arg(target, end.path));
        }
        written = end.path;
    }
    const QString folder = QFileInfo(written).absolutePath();
    const QString temporary =
        options.temporarySuffix.isEmpty() ? uniqueTemporaryPath(written) : written + options.temporarySuffix;

    QFile file(temporary);
    auto fail = [&](const QString &what, const QString &reason) {
        file.close();
        QFile::remove(temporary);
        return failure(QStringLiteral("%1 %2: %3").arg(what, temporary, reason));
    };

    if (injectedFault(AtomicWriteStep::openTemporary, target))
        return failure(QStringLiteral("cannot open %1: injected failure").arg(temporary));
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

    KeptAside kept;
    if (keepAside) {
        kept = keepAsideForRename(written);
        if (!kept.result.ok) {
            file.close();
            QFile::remove(temporary);
            return ReplaceResult{kept.result, {}};
        }
    }
    // A write that does not land after all leaves the target as it found it: what was renamed aside goes back, and
    // a copy of what stays in place is not kept.
    const auto failAfterKeeping = [&](const QString &reason) {
        std::error_code undone;
        if (kept.renamed)
            std::filesystem::rename(toFilesystemPath(kept.at), toFilesystemPath(written), undone);
        else if (!kept.at.isEmpty())
            std::filesystem::remove(toFilesystemPath(kept.at), undone);
        return fail(QStringLiteral("cannot rename"), reason);
    };
    if (injectedFault(AtomicWriteStep::rename, target))
        return failAfterKeeping(QStringLiteral("injected failure"));
    // std::filesystem::rename replaces an existing target in one step (QFile::rename refuses to).
    std::error_code error;
    std::filesystem::rename(toFilesystemPath(temporary), toFilesystemPath(written), error);
    if (error)
        return failAfterKeeping(describe(error));

    if (options.flush)
        syncFolder(folder);
    return ReplaceResult{WriteResult::success(), kept.at};
}

} // namespace

WriteResult writeFileAtomically(const QString &target, const QByteArray &bytes, const AtomicWriteOptions &options)
{
    return writeThroughTemporary(target, bytes, options, false);
}

namespace {

FileReadResult unreadableFile(const QString &error)
{
    FileReadResult result;
    result.status = FileReadResult::Status::unreadable;
    result.error = error;
    return result;
}

// The system refused to open or read the file: what it holds is not known.
FileReadResult refusedRead(const QString &error)
{
    FileReadResult result = unreadableFile(error);
    result.ioError = true;
    return result;
}

QString tooLargeText(const QString &path, qint64 maxBytes)
{
    return QStringLiteral("%1 is larger than %2 bytes").arg(path, QString::number(maxBytes));
}

#ifndef _WIN32

QString notRegularText(const QString &path, mode_t mode)
{
    return S_ISDIR(mode) ? QStringLiteral("%1 is a folder").arg(path)
                         : QStringLiteral("%1 is not a regular file").arg(path);
}

QString errnoText(const QString &path, int error)
{
    return QStringLiteral("cannot read %1: %2").arg(path, describe(std::error_code(error, std::generic_category())));
}

// The read refused with `error`, told as the system tells it. A link in a loop is what is there, not a refusal.
FileReadResult refusedRead(const QString &path, int error)
{
    if (error == ELOOP)
        return unreadableFile(errnoText(path, error));
    return refusedRead(errnoText(path, error));
}

// ::read that starts again when a signal interrupts it. `done` is what the file gave so far.
ssize_t readRetrying(int descriptor, const QString &path, qint64 done, char *into, qint64 bytes)
{
    if (const int injected = injectedReadFault(FileReadStep::read, path, done)) {
        errno = injected;
        return -1;
    }
    for (;;) {
        const ssize_t count = ::read(descriptor, into, static_cast<size_t>(bytes));
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

// Reads what is left of `descriptor`, refusing it once it holds more than `maxBytes`: the size seen when it was
// opened is only a first guess, as the file may still be growing.
FileReadResult readOpenFile(int descriptor, const QString &path, qint64 sizeAtOpen, qint64 maxBytes)
{
    QByteArray bytes;
    // One byte more than expected, so that the end of the file is seen without a second allocation.
    bytes.resize(std::min(sizeAtOpen, maxBytes) + 1);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                return unreadableFile(tooLargeText(path, maxBytes));
            bytes.resize(std::min(total * 2, maxBytes + 1));
        }
        const ssize_t count = readRetrying(descriptor, path, total, bytes.data() + total, bytes.size() - total);
        if (count < 0)
            return refusedRead(path, errno);
        if (count == 0)
            break;
        total += count;
    }
    bytes.truncate(total);
    FileReadResult result;
    result.status = FileReadResult::Status::ok;
    result.bytes = std::move(bytes);
    return result;
}

// Hands what is left of `descriptor` to `take` a piece at a time, refusing it once it holds more than `maxBytes`.
FileReadResult readOpenFileInPieces(int descriptor, const QString &path, qint64 maxBytes, const FilePieceTaker &take)
{
    QByteArray piece(filePieceBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t count = readRetrying(descriptor, path, total, piece.data(), piece.size());
        if (count < 0)
            return refusedRead(path, errno);
        if (count == 0)
            break;
        total += count;
        if (total > maxBytes)
            return unreadableFile(tooLargeText(path, maxBytes));
        if (!take(std::string_view(piece.constData(), static_cast<std::size_t>(count))))
            break;
    }
    FileReadResult result;
    result.status = FileReadResult::Status::ok;
    return result;
}

#endif

} // namespace

namespace {

// readFile, or readFileInPieces when `take` is given.
FileReadResult readRegularFile(const QString &path, qint64 maxBytes, const FilePieceTaker *take)
{
    FileReadResult missing;
    missing.status = FileReadResult::Status::missing;
#ifndef _WIN32
    // Looked at before opening, so that a device is never opened at all; and again once open, as the path may have
    // been replaced in between. O_NONBLOCK keeps the open of a FIFO put there in the meantime from waiting for a
    // writer.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    constexpr int looks = 3;
    for (int look = 1; ::stat(name.constData(), &info) != 0; ++look) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            return refusedRead(path, error);
        injectedReadRace(path);
        struct stat entry {};
        if (::lstat(name.constData(), &entry) != 0)
            return missing;
        // Something is there after all: a file a writer renamed into place since the first look, which the
        // next look reads, or a link pointing nowhere. A link to a file not made yet is missing; one that leads
        // where no file can be made (into a folder that is not there) is something at the path all the same:
        // unreadable, so that no store writes a plain file in its place. A path that keeps coming and going
        // reads as it last looked.
        if (look == looks) {
            if (!S_ISLNK(entry.st_mode) || leadsToAFileNotMadeYet(followLinks(path)))
                return missing;
            return unreadableFile(errnoText(path, error));
        }
    }
    if (!S_ISREG(info.st_mode))
        return unreadableFile(notRegularText(path, info.st_mode));
    if (info.st_size > maxBytes)
        return unreadableFile(tooLargeText(path, maxBytes));

    if (const int injected = injectedReadFault(FileReadStep::open, path, 0))
        return refusedRead(path, injected);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        return error == ENOENT ? missing : refusedRead(path, error);
    }
    FileReadResult result;
    if (::fstat(descriptor, &info) != 0)
        result = refusedRead(path, errno);
    else if (!S_ISREG(info.st_mode))
        result = unreadableFile(notRegularText(path, info.st_mode));
    else if (info.st_size > maxBytes)
        result = unreadableFile(tooLargeText(path, maxBytes));
    else if (take)
        result = readOpenFileInPieces(descriptor, path, maxBytes, *take);
    else
        result = readOpenFile(descriptor, path, info.st_size, maxBytes);
    ::close(descriptor);
    return result;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!info.isSymLink() || leadsToAFileNotMadeYet(followLinks(path)))
            return missing;
        return unreadableFile(QStringLiteral("the link %1 leads where no file can be made").arg(path));
    }
    if (info.isDir())
        return unreadableFile(QStringLiteral("%1 is a folder").arg(path));
    if (!info.isFile())
        return unreadableFile(QStringLiteral("%1 is not a regular file").arg(path));
    if (info.size() > maxBytes)
        return unreadableFile(tooLargeText(path, maxBytes));
    const auto injected = [&path](FileReadStep step, qint64 done) {
        const int error = injectedReadFault(step, path, done);
        return error == 0 ? QString()
                          : QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message());
    };
    if (const QString refused = injected(FileReadStep::open, 0); !refused.isEmpty())
        return refusedRead(refused);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusedRead(file.errorString());
    if (take) {
        qint64 total = 0;
        for (;;) {
            if (const QString refused = injected(FileReadStep::read, total); !refused.isEmpty())
                return refusedRead(refused);
            const QByteArray piece = file.read(filePieceBytes);
            if (file.error() != QFileDevice::NoError)
                return refusedRead(file.errorString());
            if (piece.isEmpty())
                break;
            total += piece.size();
            if (total > maxBytes)
                return unreadableFile(tooLargeText(path, maxBytes));
            if (!(*take)(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size()))))
                break;
        }
        FileReadResult result;
        result.status = FileReadResult::Status::ok;
        return result;
    }
    if (const QString refused = injected(FileReadStep::read, 0); !refused.isEmpty())
        return refusedRead(refused);
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refusedRead(file.errorString());
    if (bytes.size() > maxBytes)
        return unreadableFile(tooLargeText(path, maxBytes));
    FileReadResult result;
    result.status = FileReadResult::Status::ok;
    result.bytes = std::move(bytes);
    return result;
#endif
}

} // namespace

FileReadResult readFile(const QString &path, qint64 maxBytes)
{
    return readRegularFile(path, maxBytes, nullptr);
}

FileReadResult readFileInPieces(const QString &path, qint64 maxBytes, const FilePieceTaker &take)
{
    return readRegularFile(path, maxBytes, &take);
}

std::optional<QByteArray> readFileBytes(const QString &path, qint64 maxBytes)
{
    FileReadResult result = readFile(path, maxBytes);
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

    // A link leading to a file keeps leading there: the file goes aside beside itself, and the write that follows
    // makes it anew where the link leads. A link to a file not made yet has nothing to keep. Any other link - into
    // a folder that is not there (a synced folder not mounted yet), round in a loop, to a folder or a device - is
    // the user's: neither it nor what it leads to is moved, and the failure stops the write that was to follow,
    // which could only put a plain file in the link's place.
    QString moved = path;
    if (info.isSymLink()) {
        const LinkEnd end = followLinks(path);
        if (end.type == std::filesystem::file_type::regular && !end.path.isEmpty()) {
            moved = end.path;
        } else if (leadsToAFileNotMadeYet(end)) {
            return result;
        } else {
            result.ok = false;
            result.error = end.path.isEmpty()
                               ? end.error
                               : QStringLiteral("the link %1 leads to %2, which is no file to keep aside")
                                     .arg(path, end.path);
            return result;
        }
    }
    const QString destination = asideDestination(moved, u"bad", nowMicrosecondsSinceEpoch);

    std::error_code error;
    std::filesystem::rename(toFilesystemPath(moved), toFilesystemPath(destination), error);
    if (error) {
        result.ok = false;
        result.error = QStringLiteral("cannot move %1 aside: %2").arg(moved, describe(error));
        return result;
    }
    result.movedTo = destination;
    return result;
}

MoveAsideResult copyFileAside(const QString &path, QStringView label, qint64 maxBytes,
                              const std::function<QByteArray(const QByteArray &)> &keptAs)
{
    MoveAsideResult result;
    const FileReadResult read = readFile(path, maxBytes);
    if (read.status == FileReadResult::Status::missing)
        return result;
    if (!read.ok()) {
        result.ok = false;
        result.error = read.error;
        return result;
    }
    const QString destination = asideDestination(path, label, currentMicrosecondsSinceEpoch());
    if (const WriteResult written = writeFileAtomically(destination, keptAs ? keptAs(read.bytes) : read.bytes);
        !written.ok) {
        result.ok = false;
        result.error = written.error;
        return result;
    }
    result.movedTo = destination;
    return result;
}

ScopedAtomicWriteFault::ScopedAtomicWriteFault(Hook hook) : m_previous(swapHook(faultHook, std::move(hook))) {}

ScopedAtomicWriteFault::ScopedAtomicWriteFault(AtomicWriteStep step)
    : ScopedAtomicWriteFault(Hook([step](AtomicWriteStep current, const QString &) { return current == step; }))
{
}

ScopedAtomicWriteFault::~ScopedAtomicWriteFault()
{
    swapHook(faultHook, std::move(m_previous));
}

ScopedFileReadFault::ScopedFileReadFault(Hook hook) : m_previous(swapHook(readFaultHook, std::move(hook))) {}

ScopedFileReadFault::~ScopedFileReadFault()
{
    swapHook(readFaultHook, std::move(m_previous));
}

ScopedFileReadRace::ScopedFileReadRace(Hook hook) : m_previous(swapHook(readRaceHook, std::move(hook))) {}

ScopedFileReadRace::~ScopedFileReadRace()
{
    swapHook(readRaceHook, std::move(m_previous));
}

ReplaceResult replaceUnreadableAndWrite(const QString &path, bool currentUnreadable, const QByteArray &bytes,
                                        const AtomicWriteOptions &options)
{
    return writeThroughTemporary(path, bytes, options, currentUnreadable);
}

} // namespace velkor
