#pragma once

#include "platform/file_store.h"
#include "platform/write_chain.h"
#include "scene_framework/arena_session.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

// The stored runs of one animated scene: one folder per scene, one JSON file per session ("<id>.json"), read
// once and written after every save. The reading and the writes run on the store's write chain, off the
// window thread, one after another; a failed write keeps the sessions in memory until a retry writes them.
// changed() tells listeners when a load ends, a save is queued and a write ends.
class ArenaHistory : public QObject {
    Q_OBJECT

public:
    // One session is what a save writes; a load gives the folder's sessions, what it could not read kept in
    // unreadableFiles() and error().
    using Value = ArenaSession;
    using Loaded = std::vector<ArenaSession>;

    // What a folder read gives: the sessions in listing order (file name order) and the count of files that
    // could not be read. `failed` means the folder itself could not be tested or listed.
    struct FolderReading {
        std::vector<ArenaSession> sessions;
        int unreadableFiles = 0;
        bool failed = false;
    };

    // Shows a failed write to the user with an action that retries it; the screen supplies it.
    using WriteFailureHandler =
        std::function<void(const QString &message, const QString &actionLabel, std::function<void()> action)>;

    static const QString defaultStorageKey; // "steel_arena_sessions"
    static const QString loadErrorText;
    static const QString writeErrorText;
    // A run the reader would refuse: kept in memory for this session of the program, never written.
    static const QString unstorableText;
    static const QString retryActionLabel;

    // A store over `directory`; nothing is read yet.
    explicit ArenaHistory(QString directory, QObject *parent = nullptr);
    ~ArenaHistory() override;

    // The store of a scene's storage key, in the scenes' documents folder.
    static std::unique_ptr<ArenaHistory> local(const QString &storageKey = defaultStorageKey);
    static QString localFolder(const QString &storageKey = defaultStorageKey);

    const QString &directory() const;

    // Reads the folder once and gives every known session, newest start first; later calls wait for the same
    // read unless the last one failed. A read that threw (not a folder that could not be listed, which is
    // error()) throws here.
    QCoro::Task<std::vector<ArenaSession>> load();
    // Queues a run with results (and no demonstration shot) for writing and completes with its write's outcome.
    // A run the reader would refuse is kept in memory with unstorableText and not written: a failure at once. A
    // run without results, or with a demonstration shot, is not stored: a success at once, nothing to write.
    QCoro::Task<WriteResult> save(ArenaSession session);
    // Loads again when never loaded, then writes every pending session.
    QFuture<void> retry();

    // Every known session, newest start first.
    std::vector<ArenaSession> sessions() const;
    bool loaded() const;
    bool saving() const;
    std::optional<QString> error() const;
    // The error is one a retry may mend (a failed load or write, not a refused run).
    bool canRetry() const;
    int unreadableFiles() const;

    void setWriteFailureHandler(WriteFailureHandler handler);
    // No more notifications; queued writes still run.
    void dispose();

    // The file work of a load and of one session write, for the store and its benchmarks.
    static FolderReading readFolder(const QString &directory);
    static QString sessionFilePath(const QString &directory, const QString &id);
    static WriteResult writeSession(const QString &directory, const ArenaSession &session);
    // A session file's name ("<id>.json" with a valid id); the temporaries of these are swept at load.
    static bool isSessionFileName(const QString &fileName);

signals:
    void changed();

private:
    struct State;

    // The memoised read of the folder.
    QFuture<void> startLoad();
    // The future finishes when the write has ended; `outcome`, when given, gets its result.
    QFuture<void> queueWrite(const ArenaSession &session, std::shared_ptr<WriteResult> outcome = {});
    QCoro::Task<> retryWrites(std::shared_ptr<QPromise<void>> promise);

    std::shared_ptr<State> m_state;
    // Last member: destroyed first, so the jobs still queued land before the store is gone.
    WriteChain m_writeChain;
};

static_assert(FileStore<ArenaHistory>);

} // namespace velkor
