#include "platform/storage_paths.h"

#include <QDir>

#include <initializer_list>
#include <optional>

namespace velkor {

namespace {

const QString dotVelkor = QStringLiteral(".velkor");
const QString documentsVelkor = QStringLiteral("Documents/Velkor");

// The value of a variable that exists, empty or not.
std::optional<QString> variable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

// The first variable of `names` that has a value; variables that are missing or empty are passed over.
std::optional<QString> firstNonEmpty(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const std::optional<QString> value = variable(name);
        if (value && !value->isEmpty())
            return value;
    }
    return std::nullopt;
}

// Tail of a chain that would otherwise end at the current folder: off Windows HOME usually is the user's
// folder while the Windows variables are unset.
QString homeElseCurrentFolder()
{
#ifndef _WIN32
    if (const std::optional<QString> home = firstNonEmpty({"HOME"}))
        return *home;
#endif
    return StoragePaths::currentFolder();
}

} // namespace

QString StoragePaths::currentFolder()
{
    return QDir::currentPath();
}

QString StoragePaths::join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString StoragePaths::languageFolder()
{
    const std::optional<QString> base = firstNonEmpty({"APPDATA", "USERPROFILE"});
    return join(base ? *base : homeElseCurrentFolder(), dotVelkor);
}

QString StoragePaths::calibrationFolder()
{
    const std::optional<QString> base = firstNonEmpty({"LOCALAPPDATA", "USERPROFILE"});
    return join(base ? *base : homeElseCurrentFolder(), dotVelkor);
}

QString StoragePaths::laserTuningFolder()
{
    // An empty HOME is a deliberate choice of the current folder: USERPROFILE is consulted only when HOME is
    // missing altogether.
    std::optional<QString> base = variable("HOME");
    if (!base)
        base = variable("USERPROFILE");
    const QString folder = base && !base->isEmpty() ? *base : currentFolder();
    return join(folder, dotVelkor);
}

QString StoragePaths::homeDocumentsFolder()
{
    std::optional<QString> base = variable("HOME");
    if (!base)
        base = variable("USERPROFILE");
    if (!base || base->isEmpty())
        return currentFolder();
    return join(*base, documentsVelkor);
}

QString StoragePaths::sceneDocumentsFolder()
{
    const std::optional<QString> base = firstNonEmpty({"HOME", "USERPROFILE"});
    return join(base ? *base : currentFolder(), documentsVelkor);
}

} // namespace velkor
