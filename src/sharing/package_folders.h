#pragma once

// The folders scene packages and library images are installed into: each install gets a new folder of its own
// with a random name, and a guard deletes it again when the install fails part way.

#include <QString>

namespace velkor {

// Creates `parent` (with its parents) and a new folder in it named `prefix` followed by random letters, and gives
// its path. Throws std::filesystem::filesystem_error when the folders cannot be made.
QString createUniqueFolder(const QString &parent, const QString &prefix);

// Deletes a folder with everything in it when it goes out of scope, unless kept.
class NewFolderGuard {
public:
    explicit NewFolderGuard(QString folder) : m_folder(std::move(folder)) {}
    ~NewFolderGuard();
    NewFolderGuard(const NewFolderGuard &) = delete;
    NewFolderGuard &operator=(const NewFolderGuard &) = delete;

    void keep() { m_folder.clear(); }

private:
    QString m_folder;
};

} // namespace velkor
