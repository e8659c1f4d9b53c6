#pragma once

// The run of the active stage: its clock, status, shots, score and the reactive targets' bookkeeping, and the
// identity and status of the record it will be stored as. The home state holds it below its concerns: the run
// (HomeRunControl) writes it, the stage builder reads whether a run is going and the record keeper the run so
// far, so that neither has to reach the run, which is made after them.

#include "platform/time_format.h"
#include "records/session_record.h"
#include "targets/shot_row.h"
#include "training/training_timer_settings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace velkor {

struct HomeRun {
    bool running = false;
    bool live = false;
    std::optional<std::chrono::steady_clock::time_point> liveStartedAt;
    double elapsedBefore = 0.0; // seconds
    int runGeneration = 0;
    QString status = QStringLiteral("gotowy");
    TrainingTimerSettings timerSettings = defaultTrainingTimerSettings;
    QString sessionId;                                  // local ISO-8601 time the state was made
    QString sessionStatus = QStringLiteral("interrupted"); // what a stop without completion stores
    bool sessionSaved = false;
    QList<ShotRow> shotRows; // newest first
    int score = 0;
    int shotCount = 0;
    int missCount = 0;
    QSet<int> clearedTargetIndexes;
    QSet<int> reactiveTargetIndexes;
    std::map<int, int> targetHitCounts;
    std::map<int, double> reactiveRevealTimes; // seconds
    QList<int> visibleTargetIndexes{0};

    // Run time in seconds at `now` of the run clock: the start sequence and the series breaks do not count.
    double runTimeAt(std::chrono::steady_clock::time_point now) const;
    // The run as a record of the stage named `stageName`, with its score and its shots, oldest first.
    SessionRecord recordOf(QString id, QString status, QString stageName, Timestamp finishedAt,
                           double totalTime) const;
};

// The run clock's time now: `runClock` (monotonic nanoseconds) when it is set, else the steady clock.
std::chrono::steady_clock::time_point runClockNow(const std::function<qint64()> &runClock);

} // namespace velkor
