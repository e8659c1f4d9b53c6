#pragma once

// The clay range: a launcher throws clays on a schedule and the shooter breaks them in flight. The session ends
// after a number of decided clays, a number of shots or a time; it ends exactly then (at the limit, or at the
// last clay's break or flight end), whatever the frame lengths were. The run itself (clock, lead-in, start
// signal, shot list, markers) is the arena model's; advance, shoot, targetAt and snapshot are this model's own.

#include "clay_range/clay_settings.h"
#include "clay_range/flying_clay.h"
#include "scene_framework/arena_model.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

class ClayModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr double firstLaunch = 0.65;
    // A demonstration breaks each clay once it has flown this far.
    static constexpr double demonstrationBreak = 0.65;

    // Starts in a demonstration, with random trajectories when the direction is random. Without a seed the
    // launches differ from run to run.
    explicit ClayModel(ClaySettings settings, std::optional<std::uint32_t> seed = std::nullopt);
    ~ClayModel() override;

    const ClaySettings &settings() const { return m_settings; }
    // The settings dialog's apply step: new settings, random trajectories exactly for the random direction. The
    // host resets the model after it.
    void applySettings(const ClaySettings &settings);

    const std::vector<std::unique_ptr<FlyingClay>> &clays() const { return m_clays; }
    double nextLaunch() const { return m_nextLaunch; }
    const std::optional<QString> &outcome() const { return m_outcome; }

    int launched() const { return static_cast<int>(m_clays.size()); }
    int escaped() const;
    int resolved() const { return cleared() + escaped(); }
    // Pictures and hit tests scale clays by the zoom and the settings' clay size.
    double clayScale() const { return targetScale() * m_settings.clayScale; }

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    // The newest clay in flight whose ellipse holds the point.
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    ArenaSession snapshot(bool interrupted = false) const override;

    QString sceneName() const override;
    QString modeLabel() const override;
    int goalCount() const override;
    QString scoringMode() const override;
    int cleared() const override;
    int progress() const override;
    double progressFraction() const override;
    QString progressGoalLabel() const override;
    QString progressLabel() const override;
    bool continuousProgress() const override;
    QString hudResult() const override;

protected:
    // One clay of a launch; the sporting clays make their own kinds.
    virtual std::unique_ptr<FlyingClay> createClay(int index, double launch, double vx, double vy, double speed);
    // The settings' session settings map, with the run's counts.
    Json sessionSettings() const;

    // Uniform in [0, 1) and below `n`, each one draw of the model's generator.
    double nextUniform();
    int nextBelow(int n);

    void launchAt(double time);
    void finish(const QString &outcome);
    // The latest break or flight end of the clays launched so far; 0 without clays.
    double lastDecided() const;
    bool allLaunched() const;

    ClaySettings m_settings;
    std::vector<std::unique_ptr<FlyingClay>> m_clays;
    double m_nextLaunch = firstLaunch;
    std::optional<QString> m_outcome;
    int m_hits = 0;

private:
    std::mt19937 m_random;
};

} // namespace velkor
