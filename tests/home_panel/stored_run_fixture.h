#pragma once

// A stored run of three hits, as the history section lists it, and a history whose scenes hold no sessions.

#include "records/scene_sessions_loader.h"
#include "records/session_record.h"

#include <QCoroTask>
#include <QString>

namespace velkor::test {

inline SessionRecord storedRun(const QString &id, int score, const QString &shooter = QStringLiteral("Strzelec"))
{
    SessionRecord record;
    record.id = id;
    record.status = QStringLiteral("complete");
    record.scenarioName = QStringLiteral("IPSC Short");
    record.shooterName = shooter;
    record.totalTime = 6.5;
    record.score = score;
    for (int i = 1; i <= 3; ++i) {
        ShotRow shot;
        shot.number = i;
        shot.time = i * 1.2;
        shot.split = 1.2;
        shot.points = 5;
        shot.zone = QStringLiteral("A");
        shot.isHit = true;
        record.shots.append(shot);
    }
    return record;
}

// The history section's scene sessions loader for a history without scene sessions.
inline QCoro::Task<SceneSessionsScan> noSceneSessions()
{
    co_return SceneSessionsScan{};
}

} // namespace velkor::test
