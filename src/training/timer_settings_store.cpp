#include "training/timer_settings_store.h"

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

TrainingTimerSettings TimerSettingsStore::loadNow() const
{
    removeLeftoverTemporaries(m_file); // what a killed write left behind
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

WriteResult writeSettings(const TimerSettingsStore &store, const TrainingTimerSettings &settings)
{
    bool readable = true;
    try {
        store.loadNow();
    } catch (const FormatError &) {
        readable = false;
    }
    return replaceUnreadableAndWrite(store.file(), !readable, toCompactJsonBytes(settings.toJson()));
}

// A free coroutine holding its own copy of the store, so callers may await a temporary store's load().
QCoro::Task<TrainingTimerSettings> loadQueued(TimerSettingsStore store)
{
    // Filled by the job on the chain's worker; a failure travels back as an exception to rethrow here.
    struct Outcome {
        TrainingTimerSettings settings;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
    WriteChain::Job job = [store, outcome] {
        try {
            outcome->settings = store.loadNow();
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        return WriteResult::success();
    };
    QCoro::Task<WriteResult> reading = writeChainForFile(store.file()).run(std::move(job));
    const WriteResult ran = co_await reading;
    if (!ran)
        throw FormatError(QStringLiteral("Nie można odczytać ustawień timera: %1").arg(ran.error));
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return outcome->settings;
}

} // namespace

QCoro::Task<TrainingTimerSettings> TimerSettingsStore::load() const
{
    return loadQueued(*this);
}

QCoro::Task<WriteResult> TimerSettingsStore::save(TrainingTimerSettings settings) const
{
    // The job holds its own copies: it runs on the chain's worker, possibly after this store has gone.
    WriteChain::Job job = [store = *this, settings] { return writeSettings(store, settings); };
    return writeChainForFile(m_file).run(std::move(job));
}

} // namespace velkor
