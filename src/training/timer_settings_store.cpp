#include "training/timer_settings_store.h"

#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <exception>
#include <memory>

namespace velkor {

TimerSettingsStore::TimerSettingsStore(QString file) : m_file(std::move(file)) {}

TimerSettingsStore TimerSettingsStore::local()
{
    return TimerSettingsStore(
        StoragePaths::join(StoragePaths::sceneDocumentsFolder(), QString::fromLatin1(fileName)));
}

namespace {

// The file work of a load, run by a job of the file's chain.
TrainingTimerSettings readTimerSettings(const QString &file)
{
    removeLeftoverTemporaries(file); // what a killed write left behind
    const FileReadResult read = readFile(file);
    switch (read.status) {
    case FileReadResult::Status::missing:
        return defaultTrainingTimerSettings;
    case FileReadResult::Status::unreadable:
        throw FormatError(QStringLiteral("Nie można odczytać ustawień timera: %1").arg(read.error));
    case FileReadResult::Status::ok:
        break;
    }
    const Json object = parseJsonOrThrow(read.bytes, QStringLiteral("Plik ustawień timera nie jest poprawnym JSON."),
                                         maxJsonTreeNodesFor(file_size_limit::settings));
    return TrainingTimerSettings::fromJson(object);
}

WriteResult writeTimerSettings(const QString &file, const TrainingTimerSettings &settings)
{
    bool readable = true;
    try {
        readTimerSettings(file);
    } catch (const FormatError &) {
        readable = false;
    }
    return replaceUnreadableAndWrite(file, !readable, toCompactJsonBytes(settings.toJson()));
}

// A free coroutine holding its own copy of the path, so callers may await a temporary store's load().
QCoro::Task<TrainingTimerSettings> loadQueued(QString file)
{
    // A failure of the read travels back as what it threw, rethrown here.
    QCoro::Task<ChainRead<TrainingTimerSettings>> reading = readOnChain<TrainingTimerSettings>(
        writeChainForFile(file), [file] { return readTimerSettings(file); });
    ChainRead<TrainingTimerSettings> read = co_await reading;
    if (read.failure)
        std::rethrow_exception(read.failure);
    co_return std::move(*read.value);
}

} // namespace

QCoro::Task<TrainingTimerSettings> TimerSettingsStore::load() const
{
    return loadQueued(m_file);
}

QCoro::Task<WriteResult> TimerSettingsStore::save(TrainingTimerSettings settings) const
{
    // The job holds its own copies: it runs on the chain's worker, possibly after this store has gone.
    WriteChain::Job job = [file = m_file, settings] { return writeTimerSettings(file, settings); };
    return writeChainForFile(m_file).run(std::move(job));
}

} // namespace velkor
