#pragma once

// The versions velkor_store_writer saves, and where, shared with the tests that check what it left.

#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "scene_framework/arena_history.h"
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

// Version `version` of the shooter profiles: the default profile and one whose name carries the number.
inline QList<ShooterProfile> profilesVersion(qint64 version)
{
    return {ShooterProfile::defaultProfile(),
            ShooterProfile{QStringLiteral("1700000000000001"), QString::number(version), QString(),
                           Timestamp{1'700'000'000'000'001, false}}};
}

// Run `number` of the session history, kept by the writer: its id and stage name carry the number, and a later run
// ends later.
inline SessionRecord keptRun(qint64 number)
{
    SessionRecord record;
    record.id = QStringLiteral("run-%1").arg(number);
    record.status = QStringLiteral("complete");
    record.scenarioName = QString::number(number);
    record.finishedAt = Timestamp{1'700'000'000'000'000 + number * 1'000, false};
    record.totalTime = 2.5;
    record.score = 5;
    ShotRow shot;
    shot.number = 1;
    shot.time = 2.5;
    shot.split = 2.5;
    shot.points = 5;
    record.shots = {shot};
    return record;
}

// The line the writer prints once run `number` is on the disk, in the journal at least.
inline QByteArray keptRunLine(qint64 number)
{
    return "kept " + QByteArray::number(number);
}

// The files of the home screen's records: the shooter profiles and the session history.
struct RecordFiles {
    QString root;
    QString profilesFile() const { return root + QStringLiteral("/") + QString::fromLatin1(ShooterProfilesFile::fileName); }
    QString historyFile() const { return root + QStringLiteral("/") + QString::fromLatin1(SessionHistoryFile::fileName); }
};

struct Files {
    QString root;
    QString sessions() const { return root + QStringLiteral("/sessions"); }
    QString sessionFile() const { return ArenaHistory::sessionFilePath(sessions(), sessionId); }
    QString timerFile() const { return root + QStringLiteral("/") + QString::fromLatin1(TimerSettingsStore::fileName); }
};

} // namespace velkor::store_writer
