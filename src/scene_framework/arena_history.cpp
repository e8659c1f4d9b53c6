#include "scene_framework/arena_history.h"

#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"

#include <QHash>
#include <QPointer>

#include <QCoroFuture>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace velkor {

const QString ArenaHistory::defaultStorageKey = QStringLiteral("steel_arena_sessions");
const QString ArenaHistory::loadErrorText = QStringLiteral("Nie udało się odczytać historii.");
const QString ArenaHistory::writeErrorText = QStringLiteral("Zapis nie powiódł się. Wyniki są w pamięci — ponów zapis.");
const QString ArenaHistory::unstorableText = QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci.");
const QString ArenaHistory::retryActionLabel = QStringLiteral("PONÓW");

// What the store knows, shared with the completions of its queued work so that none of them needs the store.
// Touched on the store's thread only; the jobs on the worker get paths and bytes.
struct ArenaHistory::State {
    QString directory;
    std::vector<ArenaSession> sessions; // insertion order
    QHash<QString, std::size_t> indexOfId;
    // Saved but not yet written, in save order, with the serial of the newest write queued for each: the
    // completion of an older write of the same id leaves it pending.
    std::vector<std::pair<QString, std::uint64_t>> pending;
    std::uint64_t lastSerial = 0;
    int writesInFlight = 0;
    std::optional<QFuture<void>> loadFuture;
    bool loaded = false;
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

    const ArenaSession *find(const QString &id) const
    {
        const auto found = indexOfId.constFind(id);
        return found != indexOfId.cend() ? &sessions[*found] : nullptr;
    }

    std::uint64_t markPending(const QString &id)
    {
        const std::uint64_t serial = ++lastSerial;
        const auto entry = std::find_if(pending.begin(), pending.end(), [&](const auto &item) { return item.first == id; });
        if (entry != pending.end())
            entry->second = serial;
        else
            pending.emplace_back(id, serial);
        return serial;
    }

    bool saving() const { return writesInFlight > 0 && error != writeErrorText; }

    std::vector<ArenaSession> newestFirst() const
    {
        std::vector<ArenaSession> result = sessions;
        std::stable_sort(result.begin(), result.end(), [](const ArenaSession &a, const ArenaSession &b) {
            return a.startedAt().microsecondsSinceEpoch > b.startedAt().microsecondsSinceEpoch;
        });
        return result;
    }

    void notify()
    {
        if (owner && !disposed)
            emit owner->changed();
    }

    void finishLoad(const FolderReading &reading)
    {
        if (reading.failed) {
            error = loadErrorText;
            loadFuture.reset(); // the next load or retry reads again
            notify();
            return;
        }
        // Sessions saved while the folder was read are newer than their files.
        for (const ArenaSession &session : reading.sessions) {
            if (!indexOfId.contains(session.id()))
                put(session);
        }
        unreadableFiles += reading.unreadableFiles;
        loaded = true;
        if (error == loadErrorText)
            error.reset();
        notify();
    }

    void written(const QString &id, std::uint64_t serial, const WriteResult &result)
    {
        --writesInFlight;
        if (result.ok) {
            const auto entry = std::find_if(pending.begin(), pending.end(),
                                            [&](const auto &item) { return item.first == id && item.second == serial; });
            if (entry != pending.end())
                pending.erase(entry);
            if (pending.empty())
                error.reset();
            notify();
            return;
        }
        qWarning("Arena session %s not written: %s", qUtf8Printable(id), qUtf8Printable(result.error));
        error = writeErrorText;
        notify();
        if (owner && !disposed && writeFailureHandler) {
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

QCoro::Task<std::vector<ArenaSession>> ArenaHistory::load()
{
    const std::shared_ptr<State> state = m_state;
    QFuture<void> loading = startLoad();
    co_await loading;
    co_return state->newestFirst();
}

QFuture<void> ArenaHistory::startLoad()
{
    State &state = *m_state;
    if (state.loadFuture)
        return *state.loadFuture;

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    state.loadFuture = promise->future();

    // Read on the worker, after the writes queued before it; merged here when it ends.
    struct Outcome {
        FolderReading reading;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
    WriteChain::Job job = [directory = state.directory, outcome] {
        try {
            // What a killed write left behind; temporaries of a copy of the program still running stay.
            removeLeftoverTemporaries(directory, isSessionFileName);
            outcome->reading = readFolder(directory);
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        return WriteResult::success();
    };
    m_writeChain.enqueue(std::move(job), [shared = m_state, outcome, promise](const WriteResult &) {
        if (outcome->failure) {
            // Not a file-system failure: the caller of load() gets it, and the next load starts afresh.
            shared->loadFuture.reset();
            promise->setException(outcome->failure);
        } else {
            shared->finishLoad(outcome->reading);
        }
        promise->finish();
    });
    return *state.loadFuture;
}

QCoro::Task<WriteResult> ArenaHistory::save(ArenaSession session)
{
    const auto demoShot = std::find_if(session.shots().begin(), session.shots().end(),
                                       [](const ArenaShot &shot) { return shot.source == QLatin1String("demo"); });
    if (!session.hasResults() || demoShot != session.shots().end())
        co_return WriteResult::success();

    State &state = *m_state;
    // A session the reader would refuse would vanish from the history at the next load; its id is also its
    // file name, so an unchecked id could point outside the folder. The run stays on screen for now.
    std::optional<QString> refusal;
    try {
        session.validate();
    } catch (const FormatError &failure) {
        refusal = failure.userText();
    }
    // The reader also refuses a file past its cap, or one of more values than its tree may hold.
    if (!refusal) {
        const Json json = session.toJson();
        const std::size_t maxValues = maxJsonTreeNodesFor(file_size_limit::session);
        if (const qsizetype bytes = toCompactJsonBytes(json).size(); bytes > file_size_limit::session) {
            refusal =
                QStringLiteral("%1 bytes, more than the %2 the reader takes").arg(bytes).arg(file_size_limit::session);
        } else if (const std::size_t values = countJsonValues(json); values > maxValues) {
            refusal = QStringLiteral("%1 values, more than the %2 the reader takes").arg(values).arg(maxValues);
        }
    }
    if (refusal) {
        qWarning("Arena session %s kept in memory only, its record would not read back: %s",
                 qUtf8Printable(session.id()), qUtf8Printable(*refusal));
        state.put(session);
        state.error = unstorableText;
        state.notify();
        co_return WriteResult::failure(*refusal);
    }

    state.put(session);
    // Stays a failure should the store go before the write ends.
    auto outcome = std::make_shared<WriteResult>(WriteResult::failure(QStringLiteral("the history was closed")));
    QFuture<void> written = queueWrite(session, outcome);
    state.notify();
    try {
        co_await written;
    } catch (...) {
        // The write tells its outcome through `outcome`.
    }
    co_return *outcome;
}

QFuture<void> ArenaHistory::queueWrite(const ArenaSession &session, std::shared_ptr<WriteResult> outcome)
{
    State &state = *m_state;
    const std::uint64_t serial = state.markPending(session.id());
    ++state.writesInFlight;

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // The bytes are made here, so the newest save is the one that lands last.
    WriteChain::Job job = [path = sessionFilePath(state.directory, session.id()),
                           bytes = toCompactJsonBytes(session.toJson())] { return writeFileAtomically(path, bytes); };
    m_writeChain.enqueue(std::move(job), [shared = m_state, id = session.id(), serial, promise,
                                          outcome](const WriteResult &result) {
        if (outcome)
            *outcome = result;
        shared->written(id, serial, result);
        promise->finish();
    });
    return future;
}

QFuture<void> ArenaHistory::retry()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    retryWrites(promise);
    return future;
}

QCoro::Task<> ArenaHistory::retryWrites(std::shared_ptr<QPromise<void>> promise)
{
    QPointer<ArenaHistory> self(this);
    const std::shared_ptr<State> state = m_state;
    if (!state->loaded) {
        QFuture<void> loading = startLoad();
        try {
            co_await loading;
        } catch (...) {
            // The load keeps its own error; the pending sessions are written all the same.
        }
        if (!self) {
            promise->finish();
            co_return;
        }
    }

    std::vector<QFuture<void>> writes;
    const auto pending = state->pending;
    for (const auto &[id, serial] : pending) {
        if (const ArenaSession *session = state->find(id))
            writes.push_back(self->queueWrite(*session));
    }
    if (writes.empty() && state->error != loadErrorText)
        state->error.reset();
    state->notify();
    for (QFuture<void> write : writes) {
        try {
            co_await write;
        } catch (...) {
            // A write reports its failure through the state.
        }
    }
    promise->finish();
}

std::vector<ArenaSession> ArenaHistory::sessions() const
{
    return m_state->newestFirst();
}

bool ArenaHistory::loaded() const
{
    return m_state->loaded;
}

bool ArenaHistory::saving() const
{
    return m_state->saving();
}

std::optional<QString> ArenaHistory::error() const
{
    return m_state->error;
}

bool ArenaHistory::canRetry() const
{
    return m_state->error && *m_state->error != unstorableText;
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
            const FileReadResult file = readFile(QString::fromStdString(path.native()), file_size_limit::session);
            if (!file.ok())
                throw std::runtime_error("unreadable");
            const JsonParseResult parsed = parseJson(file.bytes, maxJsonTreeNodesFor(file_size_limit::session));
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
    return writeFileAtomically(sessionFilePath(directory, session.id()), toCompactJsonBytes(session.toJson()));
}

bool ArenaHistory::isSessionFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".json")) && ArenaSession::isValidId(fileName.chopped(5));
}

} // namespace velkor
