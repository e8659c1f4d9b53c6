/*
 * Locates a settings file, reads it as one JSON object and overwrites it. The write first reads
 * what is there, to decide how the old file is treated.
 */
#include "scene_kit/scene_settings_file.h"

#include "platform/storage_paths.h"

namespace velkor {

QString sceneSettingsPath(const QString &fileName)
{
    return StoragePaths::join(StoragePaths::sceneDocumentsFolder(), fileName);
}

std::optional<Json> readSceneSettingsObject(const QString &path, const QString &userText)
{
    removeLeftoverTemporaries(path); // what a killed write left behind
    const FileReadResult read = readFile(path);
    switch (read.status) {
    case FileReadResult::Status::missing:
        return std::nullopt;
    case FileReadResult::Status::unreadable:
        throw FormatError(userText);
    case FileReadResult::Status::ok:
        break;
    }
    Json value = parseJsonOrThrow(read.bytes, userText, maxJsonTreeNodesFor(file_size_limit::settings));
    requireObject(value, userText);
    return value;
}

WriteResult writeSceneSettingsFile(const QString &path, const QByteArray &bytes,
                                   const std::function<void(const Json &)> &reads)
{
    // A missing file gives no object and leaves this true; only a present file whose reading or
    // check throws clears it.
    bool readable = true;
    try {
        if (const std::optional<Json> present = readSceneSettingsObject(path, QString()))
            reads(*present);
    } catch (...) {
        // Catching everything lets the save go on to the write below, whether the read failed or
        // the callback refused the record.
        readable = false;
    }
    return replaceUnreadableAndWrite(path, !readable, bytes);
}

} // namespace velkor
