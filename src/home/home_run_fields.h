#pragma once

// The run of the active stage: its clock, status, shots, score and the reactive targets' bookkeeping, and the
// identity and status of the record it will be stored as.

#include "targets/shot_row.h"
#include "training/training_timer_settings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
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
};

} // namespace velkor
