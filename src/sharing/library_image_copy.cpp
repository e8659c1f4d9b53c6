#include "sharing/library_image_copy.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "sharing/package_folders.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_format.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace velkor {

namespace sp = scene_package;

namespace {

const QString imageFolderPrefix = QStringLiteral("image-");
const QString libraryImageFileName = QStringLiteral("image.img");

QString imagesFolderIn(const QString &storageFolder)
{
    return StoragePaths::join(storageFolder, QString::fromLatin1(sp::libraryImagesFolder));
}

// Earlier versions made the folder under its own name ("image-" and sixteen hex digits) before writing the
// picture: a copy killed in between left an image folder without "image.img", empty or holding the temporary of
// the write. Nothing can show such a folder. One that holds anything else is left alone, and so is a folder under
// a temporary name, which a copy running now may be about to fill.
int removeFoldersWithoutImage(const QString &images)
{
    static const QRegularExpression finalName(
        QRegularExpression::anchoredPattern(imageFolderPrefix + QStringLiteral("[0-9a-f]{16}")));
    int removed = 0;
    const QDir folder(images);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!finalName.match(name).hasMatch())
            continue;
        const QString path = folder.filePath(name);
        const QString image = StoragePaths::join(path, libraryImageFileName);
        if (QFileInfo(image).isSymLink() || QFileInfo::exists(image))
            continue;
        removeLeftoverTemporaries(image);
        std::error_code error;
        // Fails, changing nothing, for a folder that is not empty.
        if (std::filesystem::remove(std::filesystem::path(path.toStdU16String()), error))
            ++removed;
    }
    return removed;
}

} // namespace

QString copyImageFileToLibrary(const QString &file, const QString &storageFolder)
{
    // Throws the file system's error for a missing file.
    if (std::filesystem::file_size(std::filesystem::path(file.toStdU16String())) > std::uintmax_t(sp::maxImageBytes))
        sp::invalid(sp::pickedImageTooLargeText());
    const FileReadResult read = readFile(file, sp::maxImageBytes);
    if (!read.ok())
        throw std::runtime_error(toUtf8(read.error.isEmpty() ? QStringLiteral("cannot read ") + file : read.error));
    checkSceneImage(read.bytes);

    removeLeftoverLibraryImages(storageFolder);
    // Written under a temporary name: a copy killed part way leaves nothing that looks like a library image.
    StagedFolder staged(imagesFolderIn(storageFolder), imageFolderPrefix);
    const WriteResult written =
        writeFileAtomically(StoragePaths::join(staged.buildPath(), libraryImageFileName), read.bytes);
    if (!written)
        throw std::runtime_error(toUtf8(written.error));
    staged.complete();
    return StoragePaths::join(staged.path(), libraryImageFileName);
}

int removeLeftoverLibraryImages(const QString &storageFolder)
{
    const QString images = imagesFolderIn(storageFolder);
    return removeLeftoverFolders(images, imageFolderPrefix) + removeFoldersWithoutImage(images);
}

} // namespace velkor
