/*
 * Loads and saves one scene's entry through a short-lived KeyedJsonFile. Both the path and the
 * write chain come from file(), so that one answer decides which file is touched and which queue
 * orders the work.
 */
#include "calibration/scene_visual_settings_store.h"

#include "platform/file_write_chain.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"

namespace velkor {

SceneVisualSettingsStore::SceneVisualSettingsStore(QString sceneKey, QString file)
    : m_sceneKey(std::move(sceneKey)), m_file(std::move(file))
{
}

QString SceneVisualSettingsStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QString::fromLatin1(fileName));
}

QString SceneVisualSettingsStore::file() const
{
    return m_file.isEmpty() ? defaultFile() : m_file;
}

WriteChain &SceneVisualSettingsStore::writeChain() const
{
    return writeChainForFile(file());
}

QCoro::Task<std::optional<SceneVisualSettings>> SceneVisualSettingsStore::load() const
{
    // Nothing of the store is used after the wait: it may be destroyed meanwhile.
    const QString sceneKey = m_sceneKey;
    QCoro::Task<KeyedJsonFile::Content> reading = KeyedJsonFile(file()).read(writeChain());
    const KeyedJsonFile::Content content = co_await reading;
    const Json *entry = content.member(sceneKey);
    if (!entry)
        co_return std::nullopt;
    // An entry that is present but invalid ends as nothing too, so the caller cannot tell it from
    // a missing one.
    co_return SceneVisualSettings::fromJson(*entry);
}

QCoro::Task<WriteResult> SceneVisualSettingsStore::save(std::optional<SceneVisualSettings> settings) const
{
    const KeyedJsonFile target(file());
    // An empty value takes the key out of the file rather than storing null under it.
    if (!settings)
        return target.remove(writeChain(), m_sceneKey);
    return target.set(writeChain(), m_sceneKey, settings->toJson());
}

} // namespace velkor
