#pragma once

// The target zoom of every scene: a scale factor for the size of its targets on the projection, 0.5 to 1.5,
// 1 being the designed size. All factors live in one compact JSON object, "target_zoom.json", keyed by the
// callers' scene keys in the order in which each key was first stored.
//
// A store is made for one key of one file; it keeps in memory every factor of the file as last read or written,
// and shares them with its copies and with the stores forKey() makes from it, so that a save into a file that is
// gone or broken writes back all the factors known, not the one key alone. An owner that reads many keys (the home
// screen) makes one store without a key, loads it, reads the factors from memory with value() and saves through
// forKey(). The file is read and written by jobs of the file's write chain, off the calling thread; the factors
// in memory are kept in a state the pending loads and saves share, so the store may be destroyed while they wait.

#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace velkor {

class TimerSettingsStore;

class TargetZoomStore {
public:
    using Value = double;
    using Loaded = double;

    static constexpr auto fileName = "target_zoom.json";
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 1.5;

    // Scene key and scale, in the file's order.
    using Entry = std::pair<QString, double>;

    // The factor of `key` in `file`, with factors in memory of its own.
    explicit TargetZoomStore(QString file, QString key = {});

    // The store of `key` in the zoom file beside the timer settings file (the animated scenes and the
    // qualification).
    static TargetZoomStore forTimer(const TimerSettingsStore &timerStore, QString key = {});
    // The path of that file.
    static QString fileBesideTimer(const TimerSettingsStore &timerStore);
    // The store of another key of the same file, sharing the factors in memory.
    TargetZoomStore forKey(QString key) const;

    const QString &file() const;
    const QString &key() const { return m_key; }
    const std::vector<Entry> &values() const;

    // The stored scale of `key`, or 1.0 when it has none. Reads only what is in memory.
    double value(const QString &key) const;

    // 1.0 for a value that is not finite, else the value clamped to 0.5..1.5.
    static double normalize(double scale);

    // Refreshes the factors from the file once the saves queued before have run, and gives this key's (1.0 when
    // it has none). A missing file leaves them as they are. Throws FormatError when the file cannot be read, is
    // not JSON or is not a JSON object; the factors then stay as they are. Members whose value is not a number
    // are skipped, the others normalised.
    QCoro::Task<double> load();

    // Queues a write of this key's factor (normalised; an existing key keeps its place) together with all the
    // others the file holds, through a temporary sibling and a rename. The factors in memory become what was
    // written, only when the write succeeded. When the file is missing or no longer reads, the factors held in
    // memory are written with the new one, so that one broken file does not block every later save. A file that
    // does not fully read (not JSON, or a member that is not a number) is moved aside first.
    QCoro::Task<WriteResult> save(double scale);

private:
    struct State;
    TargetZoomStore(std::shared_ptr<State> state, QString key);

    std::shared_ptr<State> m_state;
    QString m_key;
};

static_assert(FileStore<TargetZoomStore>);

} // namespace velkor
