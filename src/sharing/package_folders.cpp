/*
 * Builds a folder under a temporary name and renames it to its final one once the caller has
 * filled it and calls complete(). Without that call the destructor deletes it. What a killed
 * process leaves is for removeLeftoverFolders.
 */
#include "sharing/package_folders.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"

#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace velkor {

namespace {

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString randomFolderName(const QString &prefix)
{
    // Padded so that small numbers keep sixteen digits: 255 gives "00000000000000ff".
    return prefix + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

} // namespace

StagedFolder::StagedFolder(const QString &parent, const QString &prefix)
{
    std::filesystem::create_directories(nativePath(parent));
    do {
        m_path = StoragePaths::join(parent, randomFolderName(prefix));
    } while (std::filesystem::exists(nativePath(m_path)));
    m_buildPath = uniqueTemporaryPath(m_path);
    // False means the folder already existed: going on would mix two writers' files, and the
    // destructor would delete both.
    if (!std::filesystem::create_directory(nativePath(m_buildPath)))
        throw std::filesystem::filesystem_error("temporary folder already there", nativePath(m_buildPath),
                                                std::make_error_code(std::errc::file_exists));
}

StagedFolder::~StagedFolder()
{
    if (m_complete)
        return;
    // The error code overload: a throw from a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(nativePath(m_buildPath), ignored);
}

void StagedFolder::complete()
{
    // Renamed before the flag is set: if this throws, the destructor still removes the build
    // folder.
    std::filesystem::rename(nativePath(m_buildPath), nativePath(m_path));
    m_complete = true;
}

int removeLeftoverFolders(const QString &parent, const QString &prefix)
{
    return removeLeftoverTemporaries(
        parent, [&prefix](const QString &name) { return name.startsWith(prefix); }, LeftoverKind::folders);
}

} // namespace velkor
