#include "training/timer_settings_store.h"

#include "platform/storage_paths.h"

namespace velkor {

TimerSettingsStore::TimerSettingsStore(QString file) : m_file(std::move(file)) {}

TimerSettingsStore TimerSettingsStore::local()
{
    return TimerSettingsStore(
        StoragePaths::join(StoragePaths::sceneDocumentsFolder(), QString::fromLatin1(fileName)));
}

TrainingTimerSettings TimerSettingsStore::loadNow() const
{
    const FileReadResult read = readFile(m_file);
    switch (read.status) {
    case FileReadResult::Status::missing:
        return defaultTrainingTimerSettings;
    case FileReadResult::Status::unreadable:
        throw FormatError(QStringLiteral("Nie można odczytać ustawień timera: %1").arg(read.error));
    case FileReadResult::Status::ok:
        break;
    }
    const Json object = parseJsonOrThrow(read.bytes, QStringLiteral("Plik ustawień timera nie jest poprawnym JSON."));
    return TrainingTimerSettings::fromJson(object);
}

namespace {

// Free coroutines holding their own copy of the store, so callers may await a temporary store's load().
// The file is small enough to read and write in one go on this thread.
QCoro::Task<TrainingTimerSettings> loadLater(TimerSettingsStore store)
{
    co_return store.loadNow();
}

QCoro::Task<WriteResult> saveLater(TimerSettingsStore store, TrainingTimerSettings settings)
{
    co_return store.saveNow(settings);
}

} // namespace

QCoro::Task<TrainingTimerSettings> TimerSettingsStore::load() const
{
    return loadLater(*this);
}

WriteResult TimerSettingsStore::saveNow(const TrainingTimerSettings &settings) const
{
    bool readable = true;
    try {
        loadNow();
    } catch (const FormatError &) {
        readable = false;
    }
    return replaceUnreadableAndWrite(m_file, !readable, toCompactJsonBytes(settings.toJson()));
}

QCoro::Task<WriteResult> TimerSettingsStore::save(TrainingTimerSettings settings) const
{
    return saveLater(*this, settings);
}

} // namespace velkor
