#pragma once

// The scene model of a journey route: the forest patrol's model with a script. Opponents start only inside the
// event windows of the route's director, each with an action (step out, cross, lean out, withdraw, or on the range
// a steel popper or a paper target); the view travels as the director says (stations with eased travel, or an even
// walk); an opponent that only approaches ends the run when it arrives, every other one expires as a miss. The
// range's targets score by zone, bystanders and working vehicles are no-shoot. The stored run carries the route,
// its opening variant, its events, the range's stage results, the expired targets and the no-shoot count.
//
// The view geometry (camera, the objects along the route, the pose list and its hit test) is in
// journey_model_geometry.cpp. The pose list holds journey poses and obstacles beside plain patrol poses
// (journeyPoses); the inherited poses() gives their PatrolPose parts.

#include "forest_patrol/patrol_model.h"
#include "journeys/journey_director.h"
#include "journeys/journey_kind.h"
#include "journeys/journey_pose.h"

#include <map>
#include <vector>

namespace velkor {

class JourneyModel : public PatrolModel {
    Q_OBJECT

public:
    JourneyModel(std::shared_ptr<const PatrolModelPictures> pictures, JourneyKind kind, int memoryVariant,
                 PatrolSettings settings, std::mt19937 random = std::mt19937(std::random_device{}()));

    JourneyKind kind() const { return m_kind; }
    int memoryVariant() const { return m_memoryVariant; }
    int openingVariant() const { return m_openingVariant; }
    int runCount() const { return m_runCount; }
    // Numbers of the encounters that reached their deadline without ending the run, in order of expiry.
    const std::vector<int> &expired() const { return m_expired; }

    // The route's time plan for the present opening variant.
    JourneyDirector director() const;
    double distanceAt(double time) const;
    // The name of what happens now; the run's start while the model awaits the start signal.
    QString eventLabel() const;
    // What the encounter does: approach when it has no recorded action.
    EncounterAction action(const PatrolEncounter &encounter) const;
    // The event variant of the chapter in which the encounter started.
    int exercise(const PatrolEncounter &encounter) const;
    // A range chapter's result: name, duration, shots, hits, points and goal.
    Json stageResult(int index) const;

    // ---- view geometry ----------------------------------------------------------------------------------------
    double distance() const override;
    double focal(QSizeF size) const override;
    double cameraX() const override;
    QPointF cameraOffset(QSizeF size) const override;
    QPointF project(QSizeF size, double x, double z, double height = 0) const override;
    std::vector<PatrolCover> worldObjects() const override;
    PatrolPose coverPose(const PatrolCover &cover, QSizeF size) const override;
    PatrolPose enemyPose(int slot, QSizeF size) const override;
    std::vector<PatrolPose> poses(QSizeF size) const override;
    bool contains(const PatrolPose &pose, QPointF point) const override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;

    JourneyPoseEntry journeyCoverPose(const PatrolCover &cover, QSizeF size) const;
    JourneyPose journeyEnemyPose(int slot, QSizeF size) const;
    // What the route's world painter draws, farthest first: covers, opponents and targets, bystanders, station
    // objects and obstacles. An encounter born after the present run time (a back-dated laser shot) is left out.
    std::vector<JourneyPoseEntry> journeyPoses(QSizeF size) const;
    bool containsEntry(const JourneyPoseEntry &entry, QPointF point) const;
    // The front-most entry under the point, if any.
    std::optional<JourneyPoseEntry> entryAt(QPointF point, QSizeF size) const;
    // A range target that is a steel popper.
    bool steel(const PatrolPose &pose) const;
    // The side-view walker sheet of a man (actor 0) or a woman (actor 1).
    int sideThreat(int actor) const;

    // ---- run ----------------------------------------------------------------------------------------------------
    void reset(const ResetOptions &options = {}) override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;

    QString sceneName() const override;
    QString modeLabel() const override;

protected:
    void spawnEncounter() override;
    void handleArrival() override;
    Json extraSessionDetails() const override;
    QString encounterLabel(const PatrolEncounter &encounter) const override;
    QString coverLabel(const PatrolEncounter &encounter) const override;
    std::optional<double> recordedHitAt(const PatrolEncounter &encounter) const override;

private:
    bool isRange() const { return m_kind == JourneyKind::range; }
    bool isExpired(int number) const;
    const PatrolEncounter *encounterNumbered(int number) const;
    void setHitAt(int slot, double at);
    void appendBystanders(std::vector<JourneyPoseEntry> &list, QSizeF size) const;
    void appendStationObjects(std::vector<JourneyPoseEntry> &list, QSizeF size) const;
    double pictureAspect(int picture) const;

    JourneyKind m_kind;
    int m_memoryVariant;
    int m_openingVariant = 0;
    int m_runCount = 0;
    std::map<int, EncounterAction> m_actions; // by encounter number
    std::map<int, int> m_chapters;            // chapter of each encounter's start, by number
    std::vector<int> m_expired;
};

} // namespace velkor
