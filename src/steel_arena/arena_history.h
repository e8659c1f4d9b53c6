#pragma once

#include "platform/write_chain.h"
#include "steel_arena/arena_session.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

template <typename T>
class QFutureWatcher;

namespace velkor {

// The stored runs of one animated scene: one folder per scene, one JSON file per session ("<id>.json"), read
// once and written after every save. Writes of one store run one after another; a failed write keeps the
// sessions in memory until a retry writes them. changed() tells listeners when a load ends, a save is queued
// and a write ends.
class ArenaHistory : public QObject {
    Q_OBJECT

public:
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
    static const QString retryActionLabel;

    // A store over `directory`; nothing is read yet.
    explicit ArenaHistory(QString directory, QObject *parent = nullptr);
    ~ArenaHistory() override;

    // The store of a scene's storage key, in the scenes' documents folder.
    static std::unique_ptr<ArenaHistory> local(const QString &storageKey = defaultStorageKey);
    static QString localFolder(const QString &storageKey = defaultStorageKey);

    const QString &directory() const;

    // Reads the folder once; later calls give the same load unless the last one failed.
    QFuture<void> load();
    // Queues a run with results (and no demonstration shot) for writing; gives its write step. Anything else is
    // not stored and gives a finished future.
    QFuture<void> save(const ArenaSession &session);
    // Loads again when never loaded, then writes every pending session.
    QFuture<void> retry();

    // Every known session, newest start first.
    std::vector<ArenaSession> sessions() const;
    bool loaded() const;
    bool saving() const;
    std::optional<QString> error() const;
    int unreadableFiles() const;

    void setWriteFailureHandler(WriteFailureHandler handler);
    // No more notifications; queued writes still run.
    void dispose();

    // The file work of a load and of one session write, for the store and its benchmarks.
    static FolderReading readFolder(const QString &directory);
    static QString sessionFilePath(const QString &directory, const QString &id);
    static WriteResult writeSession(const QString &directory, const ArenaSession &session);

signals:
    void changed();

private:
    struct State;

    void finishLoad(const FolderReading &reading);
    QFuture<void> queueWriteStep(WriteChain::AsyncJob job);

    std::shared_ptr<State> m_state;
    std::optional<QFuture<void>> m_loadFuture;
    std::shared_ptr<QPromise<void>> m_loadPromise;
    QFutureWatcher<FolderReading> *m_loadWatcher = nullptr;
    // Last member: destroyed first, while the state it writes from is still there.
    WriteChain m_writeChain;
};

} // namespace velkor
