#pragma once

#include "platform/time_format.h"
#include "steel_arena/arena_session.h"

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

// The model of one animated scene while its screen is open, and the base of every scene model. On its own it is
// the steel arena: six round plates in a row that rise, fall when hit and optionally sway.
//
// The model never reads a clock to move: the host calls advance() once per frame with the frame's seconds. Points
// are in the pixels of the scene view, so every operation that takes a point also takes the view's size. Every
// change ends with changed(), synchronously.
//
// Fields are public because the scene models built on this class read and write them.
class ArenaModel : public QObject {
    Q_OBJECT

public:
    static constexpr int plateCount = 6;
    static constexpr double defaultLeadIn = 1.5;

    using ResetOptions = ArenaResetOptions;
    using ShotOptions = ArenaShotOptions;

    ArenaModel();
    ~ArenaModel() override;

    double targetScale = 1;
    double clock = 0;
    double runStart = 0;
    double revealStart = 0;
    std::optional<double> completedAt;
    bool demonstration = true;
    bool motion = false;
    bool paused = false;
    bool awaitSignal = false;
    double leadIn = defaultLeadIn;
    Timestamp startedAt;
    QString id;
    std::vector<ArenaShot> shots;
    std::array<std::optional<double>, plateCount> fallTimes;
    std::vector<ShotMarker> markers;

    // ---- run ----------------------------------------------------------------------------------------------------

    // Starts a new run: new id and start time, shots and plates cleared, lead-in from the current clock.
    virtual void reset(const ResetOptions &options = {});
    virtual void advance(QSizeF size, double dt);
    virtual void togglePause();
    // The index of the target hit, or nothing for a miss or a refused shot (a refused shot records nothing).
    virtual std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {});
    // A laser shot whose flash was seen `latency` seconds before it reached the model: it is recorded at the
    // clock of the flash (at most 0.8 s back, never before the previous shot or the start of the run).
    std::optional<int> shootObserved(QPointF point, QSizeF size, std::optional<double> latency);
    void changeTargetScale(double value);
    virtual ArenaSession snapshot(bool interrupted = false);
    virtual void dispose();

    // ---- geometry -------------------------------------------------------------------------------------------------

    virtual std::optional<int> targetAt(QPointF point, QSizeF size) const;
    virtual QPointF center(int index, QSizeF size) const;
    virtual double radius(QSizeF size) const;
    double reveal(int index) const;
    double fall(int index) const;

    // ---- figures --------------------------------------------------------------------------------------------------

    double elapsed() const;
    bool ready() const;
    double accuracy() const;

    virtual QString sceneName() const;
    virtual QString modeLabel() const;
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

    // Wall clock (microseconds since the epoch) read for run ids and start times; tests replace it.
    static std::function<std::int64_t()> wallClock;

public slots:
    // The start signal has sounded: the run starts now, with every plate already up. The start-signal
    // controller of the host connects here.
    virtual void beginOnSignal();

signals:
    void changed();

protected:
    void notifyListeners() { emit changed(); }
    // A new run id and start time from one reading of the wall clock.
    void takeNewRunIdentity();
};

} // namespace velkor
