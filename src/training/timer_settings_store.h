#pragma once

// The shared timer settings file "training_timer_settings.json" in the scenes' documents folder. Nothing is
// cached: every load reads the file again, so a screen that opens sees what another one saved. Loads and saves
// are jobs of the file's write chain, shared by every store object on that file: they run off the calling
// thread, in the order they were asked, and a load sees every save asked before it.

#include "platform/atomic_file.h"
#include "platform/file_store.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QString>

namespace velkor {

class TimerSettingsStore {
public:
    using Value = TrainingTimerSettings;
    using Loaded = TrainingTimerSettings;

    static constexpr auto fileName = "training_timer_settings.json";

    explicit TimerSettingsStore(QString file);

    // The user's file, beside which other scene files (target zoom, journey memory) are kept.
    static TimerSettingsStore local();

    const QString &file() const { return m_file; }

    // The stored settings, or the defaults when there is no file. Throws FormatError when the file cannot
    // be read, is not a JSON object, or holds a value of the wrong type; the caller keeps what it had.
    QCoro::Task<TrainingTimerSettings> load() const;

    // Writes the compact JSON form through a temporary sibling and a rename. On failure the file keeps its
    // previous content and the result carries the error. A file that no longer reads is moved aside first
    // rather than silently replaced.
    QCoro::Task<WriteResult> save(TrainingTimerSettings settings) const;

private:
    QString m_file;
};

static_assert(FileStore<TimerSettingsStore>);

} // namespace velkor
