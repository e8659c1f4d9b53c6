#pragma once

// Replacing a file so that a crash or a failed write never leaves it half written: the bytes go to a sibling
// temporary file, which is then renamed over the target. Until the rename the old file is untouched, and after
// any failure the temporary file is removed again. A target that is a symbolic link stays one: the write lands
// where the link leads (see writeFileAtomically). Temporary names are unique to the writing process and write,
// so two running copies of the program never write into one another's temporary; a temporary left by a writer
// that was killed is removed by removeLeftoverTemporaries when its store next loads.

#include "platform/file_size_limits.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace velkor {

// Outcome of a write: `ok`, or an error text for the log or for the store's own message.
struct WriteResult {
    bool ok = true;
    QString error;

    static WriteResult success() { return {}; }
    static WriteResult failure(const QString &error) { return {false, error}; }
    explicit operator bool() const { return ok; }
};

struct AtomicWriteOptions {
    // Appended to the target's path to name the temporary sibling. Empty (the default) gives a name unique to
    // this process and write: "<target>.<process id>-<counter>.tmp". A fixed suffix is only safe for a file no
    // other process writes.
    QString temporarySuffix;
    // Flush the temporary file to the disk before the rename, and the folder after it, so that after a power
    // loss the target holds either the old or the new bytes.
    bool flush = true;
    // Create missing parent folders first.
    bool createParentFolders = true;
};

// When `target` is a symbolic link (or a chain of them), the file it leads to is written, through a temporary
// beside that file, and the link stays as it was. A link leading to nothing is written where it leads when that
// folder is there; a link in a loop, or leading to a folder, a device or into a folder that is not there, fails
// the write and changes nothing.
WriteResult writeFileAtomically(const QString &target, const QByteArray &bytes,
                                const AtomicWriteOptions &options = {});

// A writer never writes more than its reader takes: the next load would refuse the file, and what it holds would
// be lost from view. Success when `size` bytes fit in `maxBytes`; else a failure that names `what`.
WriteResult checkWriteSize(const QString &what, qint64 size, qint64 maxBytes);

// The unique temporary sibling writeFileAtomically writes through: "<target>.<process id>-<token>-<counter>.tmp".
// Also for a folder that is built under a temporary name and renamed into place once complete, so that a writer
// killed part way leaves only a name removeLeftoverTemporaries knows.
QString uniqueTemporaryPath(const QString &target);

// Which leftovers a sweep removes.
enum class LeftoverKind {
    // Temporary files: unique names, and the fixed "<target>.tmp" of older versions.
    files,
    // Temporary files with a unique name only: for a folder the user chose, where a "<name>.tmp" may be another
    // program's file.
    uniqueFiles,
    // Temporary folders with a unique name (uniqueTemporaryPath), removed with everything in them.
    folders,
};

// Removes the temporaries that writeFileAtomically left beside `target` when its writer was killed: unique names
// of processes no longer running, and the fixed "<target>.tmp" of older versions. A temporary of a process still
// running is kept (that copy of the program may be about to rename it); nothing else is touched. When `target` is
// a link, the unique temporaries beside the file it leads to go as well. Gives the number of files removed.
// Stores call it when they load.
int removeLeftoverTemporaries(const QString &target);
// The same for a store of many files or folders: every target in `folder` whose name `isTarget` accepts.
int removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QString &fileName)> &isTarget,
                              LeftoverKind kind = LeftoverKind::files);

// ---- reading ----------------------------------------------------------------------------------------------------

struct FileReadResult {
    enum class Status { ok, missing, unreadable };
    Status status = Status::missing;
    QByteArray bytes;
    QString error; // for `unreadable`
    // For `unreadable`: the system refused the read (no access, an input/output error), so what the file holds is
    // not known and may be whole; a store writes nothing over it. Otherwise what is there is no file to read (a
    // folder, a device, a file past `maxBytes`).
    bool ioError = false;

    bool ok() const { return status == Status::ok; }
};

// Missing (nothing at the path) and unreadable (a folder, no access, an I/O error) are told apart so that a
// store can use defaults for the first and keep the file out of harm's way for the second. Only a regular file
// (or a link to one) is read: a device, a socket or a FIFO is unreadable and is never waited on, and so is a file
// larger than `maxBytes`. A link to nothing in a folder that is there is missing: the write makes the file where
// it leads. A link that leads where no file can be made (into a folder that is not there, round in a loop) is
// unreadable: something is there. A file renamed into place while the path is looked at is read, never taken for
// an unreadable one.
FileReadResult readFile(const QString &path, qint64 maxBytes = file_size_limit::settings);
// Told each piece of a file in turn; false stops the read.
using FilePieceTaker = std::function<bool(std::string_view piece)>;
// The pieces readFileInPieces hands on: a file read this way costs this much memory beside what `take` keeps.
inline constexpr qint64 filePieceBytes = qint64(1) << 20;
// readFile for a file read as it comes: the same looks and refusals, with the bytes handed to `take` a piece at a
// time (bytes stays empty). A file that grows past `maxBytes` while read is unreadable after its first pieces were
// taken, so that a caller uses what it took only from a reading that is ok. Stopped by `take`, the reading is ok.
FileReadResult readFileInPieces(const QString &path, qint64 maxBytes, const FilePieceTaker &take);
// The bytes, or nothing when the file is missing or unreadable.
std::optional<QByteArray> readFileBytes(const QString &path, qint64 maxBytes = file_size_limit::settings);

// ---- keeping an unreadable file ----------------------------------------------------------------------------------

struct MoveAsideResult {
    bool ok = true;
    QString movedTo; // empty when there was nothing to move
    QString error;
};

// Renames the file at `path` to "<path>.bad-<file-name stamp>" (a "-2", "-3", … is added should that name be
// taken), so that a store whose file it could not read does not overwrite it with less. A missing file is not an
// error and moves nothing, and neither is a link to a file not made yet in a folder that is there. A link leading
// to a regular file stays: that file is renamed beside itself, so that the next write makes it anew where the
// link leads. Any other link (into a folder that is not there, in a loop, to a folder or a device) is a failure
// that moves nothing: the link and what it leads to stay as they are, and the write that was to follow is not
// made, since it could only put a plain file in the link's place.
MoveAsideResult moveFileAside(const QString &path);
MoveAsideResult moveFileAside(const QString &path, std::int64_t nowMicrosecondsSinceEpoch);

// Writes a copy of the readable file at `path` to "<path>.<label>-<file-name stamp>" (numbered like
// moveFileAside's), leaving the file itself in place: a store about to write a healthy file over with a list that
// drops some of it keeps the old one beside it, and still has it in place should that write fail. A missing file
// is not an error and copies nothing; one that cannot be read within `maxBytes` is a failure. `keptAs`, when
// given, makes the copy's bytes from the file's: a store keeps its file in a form the program can take back.
MoveAsideResult copyFileAside(const QString &path, QStringView label, qint64 maxBytes,
                              const std::function<QByteArray(const QByteArray &)> &keptAs = {});

// Outcome of replaceUnreadableAndWrite: the write's, and where the file it wrote over was kept.
struct ReplaceResult : WriteResult {
    QString keptAs; // empty unless the write landed and kept a file aside
};

// Writes `bytes` over `path` like writeFileAtomically; when the file there could not be read
// (`currentUnreadable`), it is kept as "<path>.bad-<file-name stamp>" so that what it held is never lost to the new
// write. It is kept only once the new bytes are on the disk, just before their rename, and stays in place until
// that rename (a second name for it, or a copy where the file system has no links, written through a temporary and
// renamed to its name once whole; anything but a regular file is renamed aside): a write that fails, is killed or is
// left before its rename leaves the file where it was and no copy cut short, and one that cannot keep it (a full
// disk with no links) fails and leaves it there too.
ReplaceResult replaceUnreadableAndWrite(const QString &path, bool currentUnreadable, const QByteArray &bytes,
                                        const AtomicWriteOptions &options = {});

// ---- failure injection for tests ---------------------------------------------------------------------------------
// Tests run as root, where permission bits stop no write; this seam makes a chosen step of
// writeFileAtomically fail as if the system had refused it.

// linkAside and copyAside are the two ways replaceUnreadableAndWrite keeps the file it replaces: a failed link is
// followed by a copy, and a failed copy fails the write. copyAside is asked before each piece of the copy is
// written, so that a test can cut the copy part way.
enum class AtomicWriteStep { createFolders, openTemporary, write, flush, linkAside, copyAside, rename };

class ScopedAtomicWriteFault {
public:
    // Called before each step; returning true makes that step fail.
    using Hook = std::function<bool(AtomicWriteStep step, const QString &target)>;

    explicit ScopedAtomicWriteFault(Hook hook);
    // Every write fails at `step`.
    explicit ScopedAtomicWriteFault(AtomicWriteStep step);
    ~ScopedAtomicWriteFault();
    ScopedAtomicWriteFault(const ScopedAtomicWriteFault &) = delete;
    ScopedAtomicWriteFault &operator=(const ScopedAtomicWriteFault &) = delete;

private:
    Hook m_previous;
};

// Tests run as root, where permission bits stop no read; this seam makes the opening of a file, or one of its reads,
// fail as the system would.
enum class FileReadStep { open, read };

class ScopedFileReadFault {
public:
    // Called before each step with the bytes of the file read so far; an error number (EACCES, EIO, …) makes that
    // step fail with it, 0 lets it go.
    using Hook = std::function<int(FileReadStep step, const QString &path, qint64 bytesRead)>;

    explicit ScopedFileReadFault(Hook hook);
    ~ScopedFileReadFault();
    ScopedFileReadFault(const ScopedFileReadFault &) = delete;
    ScopedFileReadFault &operator=(const ScopedFileReadFault &) = delete;

private:
    Hook m_previous;
};

// readFile looks at a path twice when it finds nothing there: the second look tells a link pointing nowhere from
// nothing at all. This seam runs between the two, so that a test can put a file there as a writer's rename might.
class ScopedFileReadRace {
public:
    using Hook = std::function<void(const QString &path)>;

    explicit ScopedFileReadRace(Hook hook);
    ~ScopedFileReadRace();
    ScopedFileReadRace(const ScopedFileReadRace &) = delete;
    ScopedFileReadRace &operator=(const ScopedFileReadRace &) = delete;

private:
    Hook m_previous;
};

} // namespace velkor
