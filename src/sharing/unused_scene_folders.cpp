#include "sharing/unused_scene_folders.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_package_installer.h"
#include "stages/stage_library_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace velkor {

namespace {

std::mutex installedMutex;

QSet<QString> &installedHere()
{
    static QSet<QString> names;
    return names;
}

bool wasInstalledHere(const QString &name)
{
    std::lock_guard lock(installedMutex);
    return installedHere().contains(name);
}

// The name an install gives its folder: the prefix and sixteen hex digits. Anything else in the folder was not
// made by an install and is left alone.
bool isInstalledFolderName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QString::fromLatin1(installedSceneFolderPrefix) + QStringLiteral("[0-9a-f]{16}")));
    return pattern.match(name).hasMatch();
}

bool isLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A JSON escape of a printable ASCII letter ("\u0073"): no writer needs one, but one could spell a folder's name
// with it.
bool holdsEscapedPrintable(const QByteArray &text)
{
    const QByteArray escape("\\u00");
    for (qsizetype at = text.indexOf(escape); at >= 0; at = text.indexOf(escape, at + 1)) {
        const qsizetype high = at + escape.size();
        if (high + 1 < text.size() && text[high] >= '2' && text[high] <= '7' && std::isxdigit(uchar(text[high + 1])))
            return true;
    }
    return false;
}

// The long s ("\u017f") in a text folded to small letters, written or escaped: a disk that tells no case apart
// takes it for an "s", and so may find a folder under a name that begins with it.
bool holdsLongS(const QByteArray &folded)
{
    return folded.contains("\xc5\xbf") || folded.contains("\\u017f");
}

// Adds every installed folder's name that `text` holds to `names`, in small letters. A library may spell a folder
// in any case: on a disk that tells no case apart its pictures are found there all the same, and elsewhere a
// folder kept for a name that does not find it costs only its room. False when the text may name one in letters
// a look at its bytes cannot tell.
bool collectNamedFolders(const QByteArray &text, QSet<QString> &names)
{
    const QByteArray folded = text.toLower(); // ASCII letters alone: the bytes of other letters stay as they are
    if (holdsEscapedPrintable(folded) || holdsLongS(folded))
        return false;
    const QByteArray prefix(installedSceneFolderPrefix);
    for (qsizetype at = folded.indexOf(prefix); at >= 0; at = folded.indexOf(prefix, at + 1)) {
        qsizetype end = at + prefix.size();
        while (end < folded.size() && isLowerHexDigit(folded[end]))
            ++end;
        names.insert(QString::fromLatin1(folded.mid(at, end - at)));
    }
    return true;
}

// The installed folders that the library file and its kept-aside copies name; nothing when the library file is
// missing or one of them cannot be read whole. A library linked elsewhere has its copies kept aside beside the
// file it leads to. A kept-aside link that leads nowhere names nothing.
std::optional<QSet<QString>> foldersTheLibraryNames(const QString &storageFolder)
{
    const QString library = StoragePaths::join(storageFolder, QString::fromLatin1(StageLibraryFile::fileName));
    QStringList files{library};
    QStringList besides{library};
    if (const QString linked = QFileInfo(library).canonicalFilePath(); !linked.isEmpty() && linked != library)
        besides.append(linked);
    for (const QString &file : std::as_const(besides)) {
        const QFileInfo info(file);
        for (const QFileInfo &copy : info.dir().entryInfoList({info.fileName() + QStringLiteral(".bad-*")},
                                                              QDir::Files | QDir::System)) {
            if (copy.exists())
                files.append(copy.filePath());
        }
    }
    QSet<QString> names;
    for (const QString &file : std::as_const(files)) {
        const FileReadResult read = readFile(file, StageLibraryFile::maxBytes);
        if (!read.ok() || !collectNamedFolders(read.bytes, names))
            return std::nullopt;
    }
    return names;
}

} // namespace

void noteSceneFolderInstalled(const QString &folder)
{
    std::lock_guard lock(installedMutex);
    installedHere().insert(QDir(folder).dirName());
}

int removeUnusedSceneFolders(const QString &storageFolder)
{
    const QString scenes = StoragePaths::join(storageFolder, QString::fromLatin1(scene_package::importedScenesFolder));
    // The folders first, the files that name them after: a folder installed meanwhile is either not listed or,
    // should its stage have been written by then, named.
    QStringList unclaimed;
    for (const QString &name : QDir(scenes).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (isInstalledFolderName(name) && !wasInstalledHere(name))
            unclaimed.append(name);
    }
    if (unclaimed.isEmpty())
        return 0;
    const std::optional<QSet<QString>> named = foldersTheLibraryNames(storageFolder);
    if (!named)
        return 0;
    int removed = 0;
    for (const QString &name : std::as_const(unclaimed)) {
        if (named->contains(name) || wasInstalledHere(name))
            continue;
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(StoragePaths::join(scenes, name).toStdU16String()), error);
        if (!error)
            ++removed;
    }
    return removed;
}

} // namespace velkor
