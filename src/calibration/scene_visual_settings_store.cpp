#include "calibration/scene_visual_settings_store.h"

#include "platform/storage_paths.h"

namespace velkor {

namespace {

struct StoredContent {
    Json entries = Json::object();
    // The file exists but is not a JSON object (or cannot be read at all).
    bool malformed = false;
};

StoredContent readContent(const QString &file)
{
    StoredContent content;
    const FileReadResult read = readFile(file);
    if (read.status == FileReadResult::Status::missing)
        return content;
    if (read.ok()) {
        std::optional<Json> parsed = tryParseJson(read.bytes);
        if (parsed && parsed->is_object()) {
            content.entries = std::move(*parsed);
            return content;
        }
    }
    content.malformed = true;
    return content;
}

WriteResult writeEntry(const QString &file, const QString &sceneKey,
                       const std::optional<SceneVisualSettings> &settings)
{
    StoredContent content = readContent(file);
    const std::string key = toUtf8(sceneKey);
    if (settings)
        content.entries[key] = settings->toJson(); // an existing key keeps its place
    else
        content.entries.erase(key);
    return replaceUnreadableAndWrite(file, content.malformed, toCompactJsonBytes(content.entries));
}

} // namespace

SceneVisualSettingsStore::SceneVisualSettingsStore(QString file) : m_file(std::move(file)) {}

QString SceneVisualSettingsStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QString::fromLatin1(fileName));
}

QString SceneVisualSettingsStore::file() const
{
    return m_file.isEmpty() ? defaultFile() : m_file;
}

QCoro::Task<std::optional<SceneVisualSettings>> SceneVisualSettingsStore::load(QString sceneKey)
{
    co_await m_chain.untilIdle();
    const StoredContent content = readContent(file());
    const Json *entry = findMember(content.entries, toUtf8(sceneKey));
    if (!entry)
        co_return std::nullopt;
    co_return SceneVisualSettings::fromJson(*entry);
}

QCoro::Task<WriteResult> SceneVisualSettingsStore::update(QString sceneKey,
                                                          std::optional<SceneVisualSettings> settings)
{
    // The job carries its own copies: it may run after the caller has moved on.
    const QString target = file();
    WriteChain::Job job = [target, sceneKey, settings] { return writeEntry(target, sceneKey, settings); };
    return m_chain.run(std::move(job));
}

QCoro::Task<WriteResult> SceneVisualSettingsStore::remove(QString sceneKey)
{
    return update(std::move(sceneKey), std::nullopt);
}

} // namespace velkor
