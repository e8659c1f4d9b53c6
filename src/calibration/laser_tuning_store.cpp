#include "calibration/laser_tuning_store.h"

#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"

namespace velkor {

namespace {

// The scenes' file as this store writes it. Rewritten whole on every save, two-space indented.
KeyedJsonFile scenesFile()
{
    return KeyedJsonFile(LaserTuningStore::file(), KeyedJsonFile::Layout::indented);
}

} // namespace

QString LaserTuningStore::savedProfileName()
{
    return QStringLiteral("Moje strojenie");
}

QString LaserTuningStore::file()
{
    return StoragePaths::join(StoragePaths::laserTuningFolder(), QString::fromLatin1(fileName));
}

WriteChain &LaserTuningStore::writes()
{
    return writeChainForFile(file());
}

LaserTuningStore::LaserTuningStore(QString sceneKey) : m_sceneKey(std::move(sceneKey)) {}

QCoro::Task<LaserDetectionSettingsPtr> LaserTuningStore::load() const
{
    // Nothing of the store is used after the wait: it may be destroyed meanwhile.
    const QString sceneKey = m_sceneKey;
    QCoro::Task<KeyedJsonFile::Content> reading = scenesFile().read(writes());
    const KeyedJsonFile::Content scenes = co_await reading;
    const Json *member = scenes.member(sceneKey);
    if (!member || !member->is_object())
        co_return LaserDetectionSettingsPtr();
    co_return LaserDetectionSettings::fromJson(*member);
}

QCoro::Task<WriteResult> LaserTuningStore::save(LaserDetectionSettingsPtr settings) const
{
    // A scene already stored keeps its place. Writing only this scene over a file that could not be read would
    // lose every other scene's tuning in it: such a file is moved aside first.
    Json profile = settings ? settings->toJson() : LaserDetectionSettings().toJson();
    return scenesFile().set(writes(), m_sceneKey, std::move(profile));
}

} // namespace velkor
