#pragma once

// Stage library files for the tests: stages, custom backgrounds and target types in their stored JSON form, the
// home screen's built-in lists as the base of a merge, and picture files that the usability checks find.

#include "home/built_in_catalogues.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "stages/stage_library_file.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velkor::test {

inline Json storedStage(const QString &name, int backgroundIndex = 0, int targetTypeIndex = 0)
{
    StageConfiguration stage;
    stage.name = name;
    stage.backgroundIndex = backgroundIndex;
    stage.targetTypeIndex = targetTypeIndex;
    stage.targets[0].targetTypeIndex = targetTypeIndex;
    return stage.toJson();
}

// A picture file in the test's home folder; its path.
inline QString pictureFile(const QString &name)
{
    const QString path = StoragePaths::join(testHome(), QStringLiteral("pictures/") + name);
    writeBytes(path, QByteArray("\x89PNG"));
    return path;
}

inline Json storedBackground(const QString &name, const QString &source)
{
    return StageBackground{name, QStringLiteral("tło"), source, false}.toJson();
}

inline Json storedTargetType(const QString &name, const QString &imagePath)
{
    TargetTypeDefinition type;
    type.name = name;
    type.imageSource = imagePath;
    return type.toJson();
}

inline Json libraryObject(Json backgrounds, Json targets, Json stages)
{
    Json root = Json::object();
    root["version"] = 2;
    root["backgrounds"] = std::move(backgrounds);
    root["targets"] = std::move(targets);
    root["stages"] = std::move(stages);
    return root;
}

inline StageLibraryBase builtInBase(QSet<QString> marks = {})
{
    return {builtInBackgrounds(), builtInTargetTypes(), builtInStages(), shootingDistances().size(), std::move(marks)};
}

inline QStringList stageNames(const QList<StageConfiguration> &stages)
{
    QStringList names;
    for (const StageConfiguration &stage : stages)
        names.append(stage.name);
    return names;
}

// The names of the stages in the library file, in their stored order; none when the file is missing or unreadable.
inline QStringList storedStageNames()
{
    const std::optional<Json> root = tryParseJson(readBytes(StageLibraryFile::localPath()));
    QStringList names;
    if (root && root->is_object()) {
        for (const Json &stage : (*root)["stages"])
            names.append(fromUtf8(stage["name"].get<std::string>()));
    }
    return names;
}

} // namespace velkor::test
