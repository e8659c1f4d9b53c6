#include "sharing/package_folders.h"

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

} // namespace

QString createUniqueFolder(const QString &parent, const QString &prefix)
{
    std::filesystem::create_directories(nativePath(parent));
    while (true) {
        const QString name =
            prefix + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
        const QString folder = StoragePaths::join(parent, name);
        // false without an error: the name is taken, draw another one.
        if (std::filesystem::create_directory(nativePath(folder)))
            return folder;
    }
}

NewFolderGuard::~NewFolderGuard()
{
    if (m_folder.isEmpty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(nativePath(m_folder), ignored);
}

} // namespace velkor
