#pragma once

// The forest patrol: a walk along a winding forest path at eye height, while armed opponents step out from behind
// trees and shrubs ahead and walk towards the shooter, who must hit each before it arrives. Trees and shrubs in
// front of an opponent stop shots.
//
// The world is in metres (z along the path, x across it, heights above the ground) and is generated segment by
// segment from the run seed. The model lists what is visible as poses, farthest first; the world painter draws
// that list in order and the hit test walks it nearest first, so that what is drawn in front takes the shot.
// Every spawn, arrival and time limit happens at its exact run time whatever the frame lengths: advance steps the
// clock from event to event.
//
// The journey routes extend this model: the operations marked "journeys override" are virtual, and the base
// algorithms call them through the model.

#include "forest_patrol/patrol_model_pictures.h"
#include "forest_patrol/patrol_model_pose.h"
#include "forest_patrol/patrol_model_world.h"
#include "forest_patrol/patrol_settings.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/shot_or_time_limit.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

// One opponent of the run.
struct PatrolEncounter {
    int number = 1;        // 1 for the run's first, counting up
    int actor = 0;         // 0 male opponent, 1 female opponent
    double born = 0;       // run time of the spawn
    double reaction = 7;   // seconds to arrival; the deadline is born + reaction
    double offset = 0;     // depth of the starting point at the spawn
    PatrolCover cover;     // where it steps out from
    std::optional<double> hitAt; // run time of the hit

    double deadline() const { return born + reaction; }
};

class PatrolModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int slotCount = 2;
    static constexpr int hitPoints = 5;
    static constexpr double firstSpawn = 2;
    // Opponents stop this far from the camera, at their deadline.
    static constexpr double arrivalDepth = 2.8;
    static constexpr double eyeHeight = 1.65;
    static constexpr double horizon = 0.43;
    // A hit opponent falls for this long, and its slot frees this long after the hit.
    static constexpr double fallTime = 0.6;
    static constexpr double slotRelease = 0.65;

    using Slots = std::array<std::optional<PatrolEncounter>, slotCount>;

    // `random` draws the run seeds, spawn choices and gaps; a system-seeded one unless a test gives its own.
    PatrolModel(std::shared_ptr<const PatrolModelPictures> pictures, PatrolSettings settings,
                std::mt19937 random = std::mt19937(std::random_device{}()));
    ~PatrolModel() override;

    const PatrolModelPictures &pictures() const { return *m_pictures; }
    const std::shared_ptr<const PatrolModelPictures> &sharedPictures() const { return m_pictures; }
    const PatrolSettings &settings() const { return m_settings; }
    // The settings dialog's apply step; the host resets the model after it.
    void setSettings(const PatrolSettings &settings) { m_settings = settings; }

    const Slots &encounterSlots() const { return m_slots; }
    const std::vector<PatrolEncounter> &encounters() const { return m_encounters; }
    std::int64_t seed() const { return m_seed; }
    double nextSpawn() const { return m_nextSpawn; }
    const std::optional<QString> &outcome() const { return m_outcome; }
    // Indexes of the cached segments, in order.
    std::vector<int> cachedSegments() const;

    // Slots below the settings' opponents holding an encounter that is not hit, in slot order.
    std::vector<int> activeEnemies() const;

    // ---- camera and world (journeys override) -------------------------------------------------------------------
    // Metres walked: run time × pace.
    virtual double distance() const;
    // Pixels per metre at depth 1.
    virtual double focal(QSizeF size) const;
    virtual double cameraX() const;
    // The walking bob, in pixels.
    virtual QPointF cameraOffset(QSizeF size) const;
    // The scene point of the world point (x, height) at depth z ahead of the camera.
    virtual QPointF project(QSizeF size, double x, double z, double height = 0) const;
    // The objects of the segments from one behind the camera to nine ahead, in segment order.
    virtual std::vector<PatrolCover> worldObjects() const;

    // ---- poses and hit test (journeys override) ------------------------------------------------------------------
    virtual PatrolPose coverPose(const PatrolCover &cover, QSizeF size) const;
    // The slot must hold an encounter.
    virtual PatrolPose enemyPose(int slot, QSizeF size) const;
    // What the world painter draws, farthest first.
    virtual std::vector<PatrolPose> poses(QSizeF size) const;
    // Whether the pose's drawn alpha at the point is at least 128.
    virtual bool contains(const PatrolPose &pose, QPointF point) const;

    // The centre of the slot's pose rectangle, or the scene's centre for an empty slot (slot 0 or 1).
    QPointF center(int slot, QSizeF size) const;

    // "2:30" for 150 s, "1:00" for 59.2 s: seconds rounded up.
    using ArenaModel::clock;
    static QString clock(double seconds);
    // The path's centre line.
    static double pathX(double z) { return patrolPathX(z); }

    // ---- run ----------------------------------------------------------------------------------------------------
    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;
    ArenaSession snapshot(bool interrupted = false) const override;

    // ---- names and figures --------------------------------------------------------------------------------------
    QString sceneName() const override;
    QString modeLabel() const override;
    int goalCount() const override;
    int cleared() const override;
    int progress() const override;
    double progressFraction() const override;
    QString progressLabel() const override;
    QString progressValueLabel() const override;
    QString progressGoalLabel() const override;
    QString hudLabel() const override;
    QString hudResult() const override;
    QString scoringMode() const override;
    int checkpointVersion() const override;
    std::optional<QString> runOutcome() const override { return m_outcome; }

protected:
    // ---- run logic (journeys override) ----------------------------------------------------------------------------
    // Fills a free slot from a hiding cover in the spawn band and always moves nextSpawn on by a gap. An override
    // must move nextSpawn past the present run time.
    virtual void spawnEncounter();
    // Ends the run with "reached_player". An override must end the run or take the arrived encounter out of
    // activeEnemies, or advance meets the same arrival again.
    virtual void handleArrival();
    // Session settings between "distance" and "encounters"; none for the patrol.
    virtual Json extraSessionDetails() const;
    virtual QString encounterLabel(const PatrolEncounter &encounter) const;
    virtual QString coverLabel(const PatrolEncounter &encounter) const;
    virtual std::optional<double> recordedHitAt(const PatrolEncounter &encounter) const;

    // The objects of segment `index` of this run's world.
    std::vector<PatrolCover> segment(int index) const { return patrolSegment(m_seed, index); }
    bool timeMode() const { return m_settings.mode == PatrolLimit::time; }
    ShotOrTimeLimit limit() const;
    void completeRun(const QString &outcome);
    double nextUniform() { return patrolUniform(m_random); }
    int nextWhole(int n) { return patrolWhole(m_random, n); }
    void takeDemonstrationShots(QSizeF size);

    std::shared_ptr<const PatrolModelPictures> m_pictures;
    PatrolSettings m_settings;
    std::mt19937 m_random;
    Slots m_slots;
    std::vector<PatrolEncounter> m_encounters;
    // Filled by worldObjects, which painters and hit tests call on a const model.
    mutable std::map<int, std::vector<PatrolCover>> m_segmentCache;
    std::int64_t m_seed = 0;
    double m_nextSpawn = firstSpawn;
    std::optional<QString> m_outcome;
};

} // namespace velkor
