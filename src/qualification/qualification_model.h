#pragma once

// One run of the qualification course: the full course of ten stages, or one stage practised alone. A plain
// object: it keeps no clock of its own and tells nobody of its changes. The screen gives it the stage time, feeds
// it shots on the board, redraws after each call and stores its snapshot.

#include "platform/json_io.h"
#include "platform/time_format.h"
#include "qualification/qualification_phase.h"
#include "qualification/qualification_stage.h"
#include "scene_framework/arena_session.h"
#include "scene_framework/arena_shot.h"
#include "training/training_timer_settings.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace velkor {

// A finished stage as the course map stores it.
struct QualificationStageRecord {
    int index = 0;
    QualificationStage stage;
    double duration = 0; // stage clock when it ended
    int points = 0;
    int missing = 0;
    int extra = 0;
    bool interrupted = false;
    std::vector<ArenaShot> shots; // numbered from 1 within the stage, times on the stage clock

    // The record's map. A stage still running writes "active" (true) after "duration" and no "interrupted".
    Json toJson(bool active = false) const;
};

class QualificationModel {
public:
    static constexpr int pointsPerHit = 2;

    // A run at `targetScale` (1 is the standard size). `practiceStage` picks the one stage practised alone; an index
    // outside the course is taken as the nearest stage.
    QualificationModel(const TrainingTimerSettings &settings, double targetScale,
                       std::optional<int> practiceStage = std::nullopt);

    const TrainingTimerSettings &settings() const { return m_settings; }
    double targetScale() const { return m_targetScale; }
    std::optional<int> practiceStage() const { return m_practiceStage; }
    // The stage of the full course reached so far.
    int stageIndex() const { return m_stageIndex; }
    // The index of the stage shot now: the practised one, else stageIndex().
    int currentStageIndex() const { return m_practiceStage.value_or(m_stageIndex); }
    const QualificationStage &stage() const;
    QualificationPhase phase() const { return m_phase; }
    bool active() const { return m_phase == QualificationPhase::running; }
    double clock() const { return m_clock; }
    const Timestamp &startedAt() const { return m_startedAt; }
    // The microseconds of startedAt and "_fbi": one id for every snapshot of the run.
    const QString &id() const { return m_id; }
    const std::vector<ArenaShot> &shots() const { return m_shots; }
    const std::vector<QualificationStageRecord> &stages() const { return m_stages; }
    bool started() const { return m_started; }
    bool proceduresConfirmed() const { return m_proceduresConfirmed; }
    // The shooter's word that the procedures the laser cannot see (hand changes, draws, reloads, positions) were
    // carried out.
    void setProceduresConfirmed(bool confirmed) { m_proceduresConfirmed = confirmed; }

    // From briefing: the stage clock starts at 0.
    void beginOnSignal();
    // Moves the stage clock to `t` seconds since the stage began; the stage ends when `t` reaches its limit.
    void advanceTo(double t);
    // A shot at a board-normalised point; false when it was refused (not running, time up, no position).
    bool shoot(QPointF point, const QString &source);
    // From review: the next stage's briefing.
    void nextStage();
    // Ends a started run as interrupted; a running stage is recorded as it stands.
    void interrupt();

    QString outcome() const;
    int totalPoints() const;
    int extras() const;
    int maximumPoints() const;

    // The run as a stored session, with the course map in its "course" field.
    ArenaSession snapshot() const;

private:
    void finishStage(bool interrupted);
    QualificationStageRecord runningRecord() const;

    TrainingTimerSettings m_settings;
    double m_targetScale;
    std::optional<int> m_practiceStage;
    int m_stageIndex = 0;
    QualificationPhase m_phase = QualificationPhase::briefing;
    double m_clock = 0;
    Timestamp m_startedAt;
    QString m_id;
    std::vector<ArenaShot> m_shots;
    std::vector<QualificationStageRecord> m_stages;
    bool m_started = false;
    bool m_proceduresConfirmed = false;
};

} // namespace velkor
