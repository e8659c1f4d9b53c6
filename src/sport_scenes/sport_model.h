#pragma once

// The steel of four sport scenes: the Texas star (five plates on a star that gravity turns once a plate falls),
// popper and pendulum (a hit popper releases its pendulum plate from behind a wooden cover), the mechanical range
// (six targets shown one slot at a time in the chosen order) and the duel (six plates, the last one gold, against a
// rival whose hit times are drawn at every reset). The run itself (clock, lead-in, start signal, shot list, markers,
// fall times) is the arena model's; the frame step, the hit test, the shot and the snapshot are this model's own.
//
// A run ends when its goal targets have fallen, when the duel's rival hits its sixth plate, or at the time limit;
// a frame never runs past the rival's last hit or the limit, so the run ends exactly at the moment that decides it.

#include "scene_framework/arena_model.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_settings.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>

namespace velkor {

// Where a hit plate was and how fast it moved when it was hit (scene pixels, pixels per second).
struct SportFallMotion {
    QPointF start;
    QPointF velocity;
};

class SportModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr double defaultAdaptiveInterval = 1.1;
    static constexpr double startAngle = -1.7307963267948965; // −(π/2 + 0.16): arm 0 a little left of straight up
    static constexpr int texasSubStepsPerSecond = 120;

    // Starts in a demonstration with motion. `adaptiveInterval` is the rival's interval learned from the duel
    // history; without a seed the order shuffle, the release delays and the rival's times differ every run.
    explicit SportModel(SportKind kind, SportSettings settings = {},
                        double adaptiveInterval = defaultAdaptiveInterval,
                        std::optional<std::uint32_t> seed = std::nullopt);
    ~SportModel() override;

    SportKind kind() const { return m_kind; }
    const SportSettings &settings() const { return m_settings; }
    // The settings dialog's apply step; the host resets the model after it.
    void setSettings(const SportSettings &settings) { m_settings = settings; }
    double adaptiveInterval() const { return m_adaptiveInterval; }

    double starAngle() const { return m_starAngle; }
    double starVelocity() const { return m_starVelocity; }
    // Per pendulum pair, the run time at which its plate is released.
    const std::array<std::optional<double>, 3> &releaseTimes() const { return m_releaseTimes; }
    const std::map<int, SportFallMotion> &fallMotion() const { return m_fallMotion; }
    // The active mechanical order (0-based), shuffled at reset when the settings ask for it.
    const std::array<int, 6> &order() const { return m_order; }
    // The run times of the rival's six hits, ascending.
    const std::array<double, 6> &rivalTimes() const { return m_rivalTimes; }
    const std::optional<QString> &outcome() const { return m_outcome; }

    // ---- run ----------------------------------------------------------------------------------------------------

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    // The highest-numbered available target whose outline holds the point; the pendulum's covers stop shots and
    // the rival's lane is never a target.
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    ArenaSession snapshot(bool interrupted = false) const override;
    void finish(const QString &outcome);

    // ---- geometry (scene pixels) ----------------------------------------------------------------------------------

    double radius(QSizeF size) const;
    QPointF center(int index, QSizeF size) const;
    QPainterPath targetPath(int index, QSizeF size, bool rival = false) const;
    // Cover k (0..2) of the pendulum pairs.
    QRectF cover(int k, QSizeF size) const;
    QPointF duelCenter(int index, QSizeF size, bool rival) const;
    QPointF hub(QSizeF size) const;
    double arm(QSizeF size) const;

    // ---- state for the painter and the overlay ------------------------------------------------------------------

    // The target stands and can be hit now.
    bool available(int index) const;
    // 0..1: how far a mechanical target is turned into view; 1 for every other kind and without motion.
    double exposure(int index) const;
    int rivalHits() const;
    // Seconds between the rival's hits at the current level and tempo.
    double rivalInterval() const;
    // The settings' JSON with the run's rival figures and zoom.
    Json sessionSettings() const;

    QString sceneName() const override;
    QString modeLabel() const override;
    int goalCount() const override;
    QString scoringMode() const override;
    int cleared() const override;
    std::optional<QString> runOutcome() const override { return m_outcome; }

private:
    // The model's own part of a reset: star, releases, falls, outcome, order and rival times.
    void resetOwnState();
    void turnStar(double step);
    void takeDemonstrationShot(QSizeF size) override;
    int targetCount() const { return goalCount(); }
    double nextUniform();

    SportKind m_kind;
    SportSettings m_settings;
    double m_adaptiveInterval;
    std::mt19937 m_random;
    double m_starAngle = startAngle;
    double m_starVelocity = 0;
    std::array<std::optional<double>, 3> m_releaseTimes;
    std::map<int, SportFallMotion> m_fallMotion;
    std::array<int, 6> m_order{0, 1, 2, 3, 4, 5};
    std::array<double, 6> m_rivalTimes{};
    std::optional<QString> m_outcome;
};

} // namespace velkor
