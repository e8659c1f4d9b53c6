#pragma once

#include "platform/time_format.h"
#include "scene_framework/arena_session.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velkor {

// A recent shot, kept for one second of scene clock so the view can draw it.
struct ShotMarker {
    double at = 0;  // scene clock of the shot
    bool hit = false;
    QPointF point;  // scene pixels
};

struct ArenaResetOptions {
    bool awaitSignal = false;
    std::optional<bool> demonstration; // kept when not given
    std::optional<bool> motion;        // kept when not given
};

struct ArenaShotOptions {
    bool automatic = false; // the model's own demonstration shot
    QString source = QStringLiteral("mouse");
};

// The base of every animated scene model: the scene clock, the lead-in and the wait for the start signal,
// pausing, the shot list with its markers, the fall times of up to six targets, laser latency, completion, the
// demonstration restart and the stored form of a run. A scene model adds its targets (targetAt, its names and,
// where it keeps the base frame, its demonstration shot) and overrides the run operations it changes.
//
// The model never reads a clock to move: the host calls advance() once per frame with the frame's seconds. Points
// are in the pixels of the scene view, so every operation that takes a point also takes the view's size. Every
// change ends with changed(), synchronously.
//
// The state is protected: scene models write it, while hosts, views and painters read it through the accessors.
class ArenaModel : public QObject {
    Q_OBJECT

public:
    static constexpr int fallTimeSlots = 6;
    static constexpr double defaultLeadIn = 1.5;
    static constexpr double demonstrationRestartDelay = 3.0;

    using ResetOptions = ArenaResetOptions;
    using ShotOptions = ArenaShotOptions;
    using FallTimes = std::array<std::optional<double>, fallTimeSlots>;

    ~ArenaModel() override;

    // ---- run ----------------------------------------------------------------------------------------------------

    // Starts a new run: new id and start time, shots, fall times and markers cleared, lead-in from the current
    // clock. A scene model resets its own state first and ends with this, which notifies.
    virtual void reset(const ResetOptions &options = {});
    // Moves the clock, drops old markers, takes the demonstration shot while a demonstration run is live and
    // restarts a completed demonstration.
    virtual void advance(QSizeF size, double dt);
    virtual void togglePause();
    // The index of the target hit, or nothing for a miss or a refused shot (a refused shot records nothing). A
    // hit sets the target's fall time; the run completes when every fall-time slot is set.
    virtual std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {});
    // A laser shot whose flash was seen `latency` seconds before it reached the model: it is recorded at the
    // clock of the flash (at most 0.8 s back, never before the previous shot or the start of the run).
    std::optional<int> shootObserved(QPointF point, QSizeF size, std::optional<double> latency);
    void changeTargetScale(double value);
    virtual ArenaSession snapshot(bool interrupted = false) const;
    virtual void dispose();

    // The index of the target under the point, or nothing.
    virtual std::optional<int> targetAt(QPointF point, QSizeF size) const = 0;

    // ---- state --------------------------------------------------------------------------------------------------

    double targetScale() const { return m_targetScale; }
    double clock() const { return m_clock; }
    double runStart() const { return m_runStart; }
    double leadIn() const { return m_leadIn; }
    std::optional<double> completedAt() const { return m_completedAt; }
    bool demonstration() const { return m_demonstration; }
    bool motion() const { return m_motion; }
    bool paused() const { return m_paused; }
    bool awaitSignal() const { return m_awaitSignal; }
    const Timestamp &startedAt() const { return m_startedAt; }
    const QString &id() const { return m_id; }
    const std::vector<ArenaShot> &shots() const { return m_shots; }
    // The clock at which target i fell; nothing while it stands.
    const FallTimes &fallTimes() const { return m_fallTimes; }
    const std::vector<ShotMarker> &markers() const { return m_markers; }

    // ---- figures --------------------------------------------------------------------------------------------------

    double elapsed() const;
    bool ready() const;
    // Shots count now: not awaiting the signal, lead-in over, not paused, not complete.
    bool takesShots() const;
    double accuracy() const;

    virtual QString sceneName() const = 0;
    virtual QString modeLabel() const = 0;
    virtual int goalCount() const;
    virtual QString scoringMode() const;
    virtual int cleared() const;
    virtual int progress() const;
    virtual double progressFraction() const;
    virtual QString progressValueLabel() const;
    virtual QString progressGoalLabel() const;
    virtual QString progressLabel() const;
    virtual bool continuousProgress() const;
    virtual QString hudLabel() const;
    virtual QString hudResult() const;
    virtual int checkpointVersion() const;
    // How a complete run ended ("reached_player", "time_limit", …), for the host's end-of-run line; nothing while
    // the run goes on and for a scene that does not tell.
    virtual std::optional<QString> runOutcome() const;

    // The wall clock (microseconds since the epoch) read for run ids and start times. Tests put their own in
    // and get the previous one back to restore it.
    static std::function<std::int64_t()> replaceWallClock(std::function<std::int64_t()> wallClock);

public slots:
    // The start signal has sounded: the run starts now. The start-signal controller of the host connects here.
    virtual void beginOnSignal();

signals:
    void changed();

protected:
    ArenaModel();

    // The run as a session record: its id, start, shots, names, mode label, motion, time and status ("complete",
    // else "interrupted" or "active"); scenes add their outcome and settings.
    ArenaSession::Fields sessionFields(bool interrupted) const;

    // Whether shoot() takes this shot: the run takes shots, the shot comes from the right side (a demonstration
    // takes only its own automatic shots, a live run none of them) and the point is a number.
    bool acceptsShot(QPointF point, const ShotOptions &options) const;
    // Appends a shot at the current run time with its number, split and source, and gives it back for the scene
    // to add what it scores (points, reaction time). The reference is valid until the next shot.
    ArenaShot &recordShot(std::optional<int> target, const ShotOptions &options);
    void addMarker(QPointF point, bool hit);
    void dropExpiredMarkers();
    // In a demonstration, a reset once the completed run has been over for longer than `delay` seconds.
    void restartDemonstrationWhenDue(double delay = demonstrationRestartDelay);
    // The base advance calls this on every frame of a live demonstration run; at most one shot per call.
    virtual void takeDemonstrationShot(QSizeF size);
    void notifyListeners() { emit changed(); }

    double m_targetScale = 1;
    double m_clock = 0;
    double m_runStart = 0;
    std::optional<double> m_completedAt;
    bool m_demonstration = true;
    bool m_motion = false;
    bool m_paused = false;
    bool m_awaitSignal = false;
    double m_leadIn = defaultLeadIn;
    Timestamp m_startedAt;
    QString m_id;
    std::vector<ArenaShot> m_shots;
    FallTimes m_fallTimes;
    std::vector<ShotMarker> m_markers;

private:
    // A new run id and start time from one reading of the wall clock.
    void takeNewRunIdentity();
};

} // namespace velkor
