#pragma once

// The folders scene packages and library images are installed into: each install gets a new folder of its own
// with a random name, built under a temporary name and deleted again when the install fails part way.

#include <QString>

namespace velkor {

// A new folder built under a temporary name beside its own (uniqueTemporaryPath: "<prefix><random>.<process>-…
// .tmp") and renamed to its own name once complete, so that a program killed part way leaves only a name that
// removeLeftoverFolders takes away. Until it is complete, going out of scope deletes it with its contents.
class StagedFolder {
public:
    // Creates `parent` (with its parents) and the temporary folder. Throws std::filesystem::filesystem_error when
    // the folders cannot be made.
    StagedFolder(const QString &parent, const QString &prefix);
    ~StagedFolder();
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;

    // Where the folder will be once complete: the paths its files are known by.
    const QString &path() const { return m_path; }
    // Where its files are written until then.
    const QString &buildPath() const { return m_buildPath; }
    // Renames it into place. Throws std::filesystem::filesystem_error.
    void complete();

private:
    QString m_path;
    QString m_buildPath;
    bool m_complete = false;
};

// Removes the temporary folders of StagedFolder whose name begins with `prefix` in `parent` and whose writer is no
// longer running; gives the number removed.
int removeLeftoverFolders(const QString &parent, const QString &prefix);

} // namespace velkor
