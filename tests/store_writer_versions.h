#pragma once

// The versions velkor_store_writer saves, and where, shared with the tests that check what it left.

#include "steel_arena/arena_history.h"
#include "training/timer_settings_store.h"

namespace velkor::store_writer {

inline const QString sessionId = QStringLiteral("1700000000000000_1");

// Version `version` of the one session saved; its scene name carries the number.
inline ArenaSession sessionVersion(qint64 version)
{
    return ArenaSession({.id = sessionId,
                         .sceneName = QString::number(version),
                         .startedAt = Timestamp{1'700'000'000'000'000, false},
                         .status = QStringLiteral("active"),
                         .duration = 0.8,
                         .shots = {ArenaShot{.number = 1, .time = 0.8, .target = 2, .source = QStringLiteral("laser")}}});
}

// Version `version` of the timer settings; the beep frequency carries it (within the range the reader keeps).
inline TrainingTimerSettings timerVersion(qint64 version)
{
    TrainingTimerSettings settings;
    settings.frequency = 2000.0 + double(version % 2000);
    return settings;
}

struct Files {
    QString root;
    QString sessions() const { return root + QStringLiteral("/sessions"); }
    QString sessionFile() const { return ArenaHistory::sessionFilePath(sessions(), sessionId); }
    QString timerFile() const { return root + QStringLiteral("/") + QString::fromLatin1(TimerSettingsStore::fileName); }
};

} // namespace velkor::store_writer
