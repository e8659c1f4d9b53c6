#include "steel_arena/arena_history.h"

#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <QCoroFuture>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace velkor {

const QString ArenaHistory::defaultStorageKey = QStringLiteral("steel_arena_sessions");
const QString ArenaHistory::loadErrorText = QStringLiteral("Nie udało się odczytać historii.");
const QString ArenaHistory::writeErrorText = QStringLiteral("Zapis nie powiódł się. Wyniki są w pamięci — ponów zapis.");
const QString ArenaHistory::retryActionLabel = QStringLiteral("PONÓW");

// Everything a write step needs, shared with the queued steps so that they can still write after the store is
// gone (the write chain runs what is left when it is destroyed).
struct ArenaHistory::State {
    QString directory;
    std::vector<ArenaSession> sessions; // insertion order
    QHash<QString, std::size_t> indexOfId;
    // Saved but not yet written, insertion order. The pointer tells a newer save of the same id apart.
    std::vector<std::pair<QString, std::shared_ptr<const ArenaSession>>> pending;
    bool loaded = false;
    bool saving = false;
    bool disposed = false;
    std::optional<QString> error;
    int unreadableFiles = 0;
    ArenaHistory *owner = nullptr; // cleared when the store is destroyed
    WriteFailureHandler writeFailureHandler;

    void put(const ArenaSession &session)
    {
        const auto found = indexOfId.constFind(session.id());
        if (found != indexOfId.cend()) {
            sessions[*found] = session;
        } else {
            indexOfId.insert(session.id(), sessions.size());
            sessions.push_back(session);
        }
    }

    void notify()
    {
        if (owner && !disposed)
            emit owner->changed();
    }

    // One write step: every session pending at its start, in order, stopping at the first failure.
    void flush()
    {
        const auto batch = pending;
        bool failed = false;
        for (const auto &[id, session] : batch) {
            if (!writeSession(directory, *session)) {
                failed = true;
                break;
            }
            // A save of the same id made while this one was written stays pending for the next step.
            const auto entry = std::find_if(pending.begin(), pending.end(),
                                            [&](const auto &item) { return item.first == id; });
            if (entry != pending.end() && entry->second == session)
                pending.erase(entry);
        }
        if (failed)
            error = writeErrorText;
        else
            error.reset();
        saving = !pending.empty() && !failed;
        notify();
        if (failed && owner && !disposed && writeFailureHandler) {
            QPointer<ArenaHistory> store = owner;
            writeFailureHandler(writeErrorText, retryActionLabel, [store] {
                if (store)
                    store->retry();
            });
        }
    }
};

ArenaHistory::ArenaHistory(QString directory, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->directory = std::move(directory);
    m_state->owner = this;
}

ArenaHistory::~ArenaHistory()
{
    m_state->owner = nullptr;
}

std::unique_ptr<ArenaHistory> ArenaHistory::local(const QString &storageKey)
{
    return std::make_unique<ArenaHistory>(localFolder(storageKey));
}

QString ArenaHistory::localFolder(const QString &storageKey)
{
    return StoragePaths::join(StoragePaths::sceneDocumentsFolder(), storageKey);
}

const QString &ArenaHistory::directory() const
{
    return m_state->directory;
}

QFuture<void> ArenaHistory::load()
{
    if (m_loadFuture)
        return *m_loadFuture;

    m_loadPromise = std::make_shared<QPromise<void>>();
    m_loadPromise->start();
    m_loadFuture = m_loadPromise->future();

    // The folder is read off the user-interface thread; the result is merged back on it.
    auto reading = std::make_shared<QPromise<FolderReading>>();
    m_loadWatcher = new QFutureWatcher<FolderReading>(this);
    QFutureWatcher<FolderReading> *watcher = m_loadWatcher;
    connect(watcher, &QFutureWatcher<FolderReading>::finished, this, [this, watcher] {
        const QFuture<FolderReading> future = watcher->future();
        watcher->deleteLater();
        if (m_loadWatcher == watcher)
            m_loadWatcher = nullptr;
        const std::shared_ptr<QPromise<void>> promise = m_loadPromise;
        try {
            finishLoad(future.result());
        } catch (...) {
            // Not a file-system failure: the caller of load() gets it, and the next load starts afresh.
            m_loadFuture.reset();
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    watcher->setFuture(reading->future());
    QThreadPool::globalInstance()->start([reading, directory = m_state->directory] {
        reading->start();
        try {
            reading->addResult(readFolder(directory));
        } catch (...) {
            reading->setException(std::current_exception());
        }
        reading->finish();
    });
    return *m_loadFuture;
}

void ArenaHistory::finishLoad(const FolderReading &reading)
{
    State &state = *m_state;
    if (reading.failed) {
        state.error = loadErrorText;
        m_loadFuture.reset(); // the next load or retry reads again
        state.notify();
        return;
    }
    // Sessions saved while the folder was read are newer than their files.
    for (const ArenaSession &session : reading.sessions) {
        if (!state.indexOfId.contains(session.id()))
            state.put(session);
    }
    state.unreadableFiles += reading.unreadableFiles;
    state.loaded = true;
    if (state.error == loadErrorText)
        state.error.reset();
    state.notify();
}

QFuture<void> ArenaHistory::save(const ArenaSession &session)
{
    const auto demoShot = std::find_if(session.shots().begin(), session.shots().end(),
                                       [](const ArenaShot &shot) { return shot.source == QLatin1String("demo"); });
    if (!session.hasResults() || demoShot != session.shots().end())
        return QtFuture::makeReadyFuture();

    // A session the reader would refuse would vanish from the history at the next load; its id is also its
    // file name, so an unchecked id could point outside the folder.
    try {
        session.validate();
    } catch (const FormatError &failure) {
        qWarning("Arena session %s not stored: %s", qUtf8Printable(session.id()), qUtf8Printable(failure.userText()));
        m_state->error = writeErrorText;
        m_state->notify();
        return QtFuture::makeReadyFuture();
    }

    State &state = *m_state;
    auto stored = std::make_shared<const ArenaSession>(session);
    state.put(session);
    const auto entry = std::find_if(state.pending.begin(), state.pending.end(),
                                    [&](const auto &item) { return item.first == session.id(); });
    if (entry != state.pending.end())
        entry->second = stored;
    else
        state.pending.emplace_back(session.id(), stored);
    state.saving = true;
    state.notify();

    const std::shared_ptr<State> shared = m_state;
    return queueWriteStep([shared]() -> QCoro::Task<WriteResult> {
        shared->flush();
        co_return WriteResult::success();
    });
}

QFuture<void> ArenaHistory::retry()
{
    const std::shared_ptr<State> shared = m_state;
    return queueWriteStep([shared]() -> QCoro::Task<WriteResult> {
        if (!shared->loaded && shared->owner)
            co_await shared->owner->load();
        shared->flush();
        co_return WriteResult::success();
    });
}

QFuture<void> ArenaHistory::queueWriteStep(WriteChain::AsyncJob job)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // A step reports file-system failures through the store's state; anything it throws fails its future.
    m_writeChain.enqueueAsync(std::move(job), [promise](const WriteResult &result) {
        if (!result.ok)
            promise->setException(std::make_exception_ptr(std::runtime_error(result.error.toStdString())));
        promise->finish();
    });
    return future;
}

std::vector<ArenaSession> ArenaHistory::sessions() const
{
    std::vector<ArenaSession> result = m_state->sessions;
    std::stable_sort(result.begin(), result.end(), [](const ArenaSession &a, const ArenaSession &b) {
        return a.startedAt().microsecondsSinceEpoch > b.startedAt().microsecondsSinceEpoch;
    });
    return result;
}

bool ArenaHistory::loaded() const
{
    return m_state->loaded;
}

bool ArenaHistory::saving() const
{
    return m_state->saving;
}

std::optional<QString> ArenaHistory::error() const
{
    return m_state->error;
}

int ArenaHistory::unreadableFiles() const
{
    return m_state->unreadableFiles;
}

void ArenaHistory::setWriteFailureHandler(WriteFailureHandler handler)
{
    m_state->writeFailureHandler = std::move(handler);
}

void ArenaHistory::dispose()
{
    m_state->disposed = true;
    disconnect(this, &ArenaHistory::changed, nullptr, nullptr);
}

ArenaHistory::FolderReading ArenaHistory::readFolder(const QString &directory)
{
    namespace fs = std::filesystem;
    FolderReading reading;
    const fs::path folder(directory.toStdString());
    std::error_code error;
    const bool exists = fs::exists(folder, error);
    if (error) {
        reading.failed = true;
        return reading;
    }
    if (!exists)
        return reading;

    std::vector<fs::path> files;
    fs::directory_iterator entries(folder, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        const fs::path &path = entries->path();
        if (path.native().ends_with(".json") && entries->is_regular_file(typeError))
            files.push_back(path);
    }
    if (error) {
        reading.failed = true;
        return reading;
    }
    // A fixed listing order decides which of two files with one id wins.
    std::sort(files.begin(), files.end(), [](const fs::path &a, const fs::path &b) { return a.filename() < b.filename(); });

    QHash<QString, bool> seen;
    for (const fs::path &path : files) {
        try {
            const FileReadResult file = readFile(QString::fromStdString(path.native()));
            if (!file.ok())
                throw std::runtime_error("unreadable");
            const JsonParseResult parsed = parseJson(file.bytes);
            if (!parsed.ok())
                throw std::runtime_error("not JSON");
            ArenaSession session = ArenaSession::fromJson(*parsed.value);
            if (seen.contains(session.id()))
                continue;
            seen.insert(session.id(), true);
            reading.sessions.push_back(std::move(session));
        } catch (const std::exception &) {
            ++reading.unreadableFiles;
        }
    }
    return reading;
}

QString ArenaHistory::sessionFilePath(const QString &directory, const QString &id)
{
    return StoragePaths::join(directory, id + QStringLiteral(".json"));
}

WriteResult ArenaHistory::writeSession(const QString &directory, const ArenaSession &session)
{
    if (!ArenaSession::isValidId(session.id()))
        return WriteResult::failure(QStringLiteral("invalid session id"));
    return writeFileAtomically(sessionFilePath(directory, session.id()), toCompactJsonBytes(session.toJson()),
                               {.temporarySuffix = QStringLiteral(".tmp"), .flush = true, .createParentFolders = true});
}

} // namespace velkor
