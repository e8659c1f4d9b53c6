#include "sharing/library_image_copy.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "sharing/package_folders.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_format.h"

#include <filesystem>
#include <stdexcept>

namespace velkor {

namespace sp = scene_package;

QString copyImageFileToLibrary(const QString &file, const QString &storageFolder)
{
    // Throws the file system's error for a missing file.
    if (std::filesystem::file_size(std::filesystem::path(file.toStdU16String())) > std::uintmax_t(sp::maxImageBytes))
        sp::invalid(sp::pickedImageTooLargeText());
    const FileReadResult read = readFile(file, sp::maxImageBytes);
    if (!read.ok())
        throw std::runtime_error(toUtf8(read.error.isEmpty() ? QStringLiteral("cannot read ") + file : read.error));
    checkSceneImage(read.bytes);

    const QString folder = createUniqueFolder(
        StoragePaths::join(storageFolder, QString::fromLatin1(sp::libraryImagesFolder)), QStringLiteral("image-"));
    NewFolderGuard guard(folder);
    const QString target = StoragePaths::join(folder, QStringLiteral("image.img"));
    const WriteResult written = writeFileAtomically(target, read.bytes);
    if (!written)
        throw std::runtime_error(toUtf8(written.error));
    guard.keep();
    return target;
}

} // namespace velkor
