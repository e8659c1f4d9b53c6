#pragma once

// The city walk: 14 to 16 bystanders walk towards the camera lap after lap while pairs of armed opponents close
// in on the shooter. An opponent hit scores 5 and drops out; a bystander hit is a no-shoot shot; an opponent who
// arrives ends the session as a defeat, at the exact moment of the arrival whatever the frame lengths. The session
// also ends at the settings' shot or time limit. Figures nearer the camera hide those behind them, for the picture
// and the hit test alike: both read the same poses (farthest first for drawing, nearest first for shots) through
// the registered walker atlases.

#include "city_walk/city_assets.h"
#include "city_walk/city_settings.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/shot_or_time_limit.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

// One drawn figure.
struct CityPose {
    QRectF rect;               // the pose box in scene pixels: what the registered figure fills
    double depth = 0;          // world units, larger is farther
    int sprite = 0;            // index into CityAssets::atlases
    int frame = 0;             // 0..15
    double blend = 0;          // 0..1, the share of frame + 1 in the cross-fade
    std::optional<int> enemy;  // the opponent's slot, nothing for a bystander
};

struct CityWalker {
    std::array<int, 12> actors{}; // pass n shows actors[n mod 12]
    double lane = 0;              // signed lateral offset, 0.65..2.3 either side
    double offset = 0;            // phase offset 0..1 of the passes
    double period = 12;           // seconds of one pass
    double gait = 1.05;           // seconds of one 16-frame walk cycle
};

struct CityOpponent {
    int actor = CityAssets::maleOpponent;
    double duration = 6; // seconds from setting out to arriving
    double lane = 0;     // signed lateral start offset
};

// A system-seeded generator, so that runs differ.
std::mt19937 systemSeededGenerator();

class CityModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int opponentPoints = 5;
    // A completed demonstration starts again after this many seconds.
    static constexpr double demonstrationLoopDelay = 4.0;

    CityModel(CityAssets assets, CitySessionSettings settings, std::mt19937 random = systemSeededGenerator());
    ~CityModel() override;

    const CityAssets &assets() const { return m_assets; }
    const CitySessionSettings &settings() const { return m_settings; }
    // The settings dialog's apply step; the host resets the model after it.
    void setSettings(const CitySessionSettings &settings) { m_settings = settings; }

    const std::vector<CityWalker> &walkers() const { return m_walkers; }
    const std::array<CityOpponent, 2> &opponents() const { return m_opponents; }
    const std::array<std::optional<double>, 2> &enemyStarts() const { return m_enemyStarts; }
    const std::optional<QString> &outcome() const { return m_outcome; }

    // Every figure in the picture, farthest first; made fresh on each call.
    std::vector<CityPose> poses(QSizeF size) const;
    // The camera sway in scene pixels; (0, 0) in the static camera mode.
    QPointF cameraOffset(QSizeF size) const;
    // Walking opponents' slots in slot order: none before the run is ready or once it has an outcome.
    std::vector<int> activeEnemies() const;
    bool enemyActive() const { return !activeEnemies().empty(); }
    // 0..1 of the slot's approach; 0 before it has a start.
    double progressOf(int slot) const;
    // The nearest walking opponent's approach, 0 when none walks.
    double enemyProgress() const;
    // The front-most figure whose drawn pixels cover the point.
    std::optional<CityPose> actorAt(QPointF point, QSizeF size) const;
    // Whether the pose's cross-faded frames are opaque (alpha ≥ 128) at the point.
    bool contains(const CityPose &pose, QPointF point) const;

    using ArenaModel::clock;
    // "1:15" for 75.9 s, "10:00" for 600 s.
    static QString clock(double seconds);

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    // The slot of the walking opponent whose figure is in front at the point; nothing for a bystander in front.
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    ArenaSession snapshot(bool interrupted = false) const override;

    int cleared() const override;
    int goalCount() const override;
    int progress() const override;
    double progressFraction() const override;
    QString progressLabel() const override;
    QString progressValueLabel() const override;
    QString progressGoalLabel() const override;
    QString hudLabel() const override;
    QString hudResult() const override;
    QString modeLabel() const override;
    QString sceneName() const override;
    QString scoringMode() const override;
    std::optional<QString> runOutcome() const override { return m_outcome; }

private:
    double nextUniform();
    int nextBelow(int n);
    bool timeMode() const { return m_settings.mode == CitySessionMode::time; }
    ShotOrTimeLimit limit() const;
    bool standing(int slot) const;

    // A new crowd and a new first pair.
    void prepare();
    void spawnPair(double start);
    // Ends the run at the first arrival or the time limit once the run time has reached it.
    void checkArrival();
    CityPose pose(QSizeF size, int sprite, double z, double x, double counter, std::optional<int> enemy) const;

    CityAssets m_assets;
    CitySessionSettings m_settings;
    std::mt19937 m_random;
    std::vector<CityWalker> m_walkers;
    std::array<CityOpponent, 2> m_opponents{};
    std::array<std::optional<double>, 2> m_enemyStarts{};
    std::optional<QString> m_outcome;
};

} // namespace velkor
