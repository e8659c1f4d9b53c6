#pragma once

// Where things stand on the projection stage at one moment of a run: each placed target's position and distance
// (its own waypoint path, the NATURA walk or the SYTUACYJNE sway), its size for that distance, whether it is shown,
// and where the moving object is. The stage's drawing and its hit test both go through these functions with the
// same inputs, so a shot is tested against exactly what the last frame drew.
//
// Everything is computed from the inputs and the run time; nothing is kept between calls. Indexes into the
// catalogues are clamped where they are looked up: the target type and distance lists are never empty in the
// program, and a function that would need an entry of an empty list treats the target as absent instead.

#include "targets/shot_row.h"
#include "targets/stage_configuration.h"
#include "targets/stage_target_instance.h"
#include "targets/target_kind.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velkor {

// What the projection stage shows, as the home screen hands it over for one build.
struct ProjectionStageInputs {
    StageConfiguration scenario;            // the active stage
    QList<StageTargetInstance> stageTargets; // the run's placed targets; a later one lies above an earlier one
    QList<TargetTypeDefinition> targetTypes;
    QList<double> distanceOptions; // metres
    QList<int> visibleTargetIndexes;
    QList<ShotRow> shotRows; // newest first
    bool running = false;    // from the start sequence to the stop, series breaks included
    double elapsedSeconds = 0.0;
    int movingObjectIndex = 0;
    int motionPathIndex = 0;
    int motionSpeedIndex = 1;
    int motionDelaySeconds = 1;
    int motionRepeatCount = 4;
    // The projected picture and the shooter's place, which turn a target's distance into its drawn size, and the
    // scene's target zoom on top of that.
    double screenDiagonalInches = 100.0;
    double shooterDistanceMeters = 5.0;
    double targetZoom = 1.0;
};

// How far a target `distanceMeters` away is scaled on a stage of `size`: its real size as the shooter sees it
// (kept within 0.42..2.2), times the scene's target zoom.
double targetScaleForDistance(const ProjectionStageInputs &inputs, QSizeF size, double distanceMeters);

// The box of a target of `kind` in stage pixels: the kind's natural size times `scale` and the target's own
// stretch, centred on the target's position.
QRectF stageTargetRect(const StageTargetInstance &target, TargetKind kind, QSizeF size, double scale);

// The stage named NATURA (in any case), whose targets walk across the picture in pseudo-random show spans.
bool isNatureScenario(const StageConfiguration &scenario);

// The placed target `target` (at `index`) as it stands at the run's current time: while running, on its own
// waypoint path if it has one, else on the NATURA walk (which also changes its distance) or the SYTUACYJNE sway.
// Before the run every target stands where it was placed.
StageTargetInstance animatedStageTarget(const ProjectionStageInputs &inputs, const StageTargetInstance &target,
                                        int index);

// Whether target `index` is in one of its NATURA show spans and not cleared by a recent hit; always true outside
// a NATURA run.
bool isNatureTargetVisible(const ProjectionStageInputs &inputs, int index);
// In a NATURA stage: target `index` was hit less than 0.85 s of run time ago, so it stays hidden meanwhile.
bool isStageTargetCleared(const ProjectionStageInputs &inputs, int index);
// The run's hits on target `index`.
int natureTargetHitCount(const ProjectionStageInputs &inputs, int index);
// Target `index` exists and its type is only an obstacle: such cover stays drawn and catches shots whatever the
// visible set and the NATURA spans say.
bool isPersistentCoverTarget(const ProjectionStageInputs &inputs, int index);
// Target `index` is drawn (outside the builder's edit mode) and so can be hit: cover, or in the visible set and
// visible under the NATURA rule.
bool isStageTargetShown(const ProjectionStageInputs &inputs, int index);

// The moving object's top-left corner in stage pixels at run time `t`: from `delaySeconds` on it runs
// `repeats` passes of the path (`pathIndex` into the motion path catalogue, clamped), one pass taking
// 1 / `speedFactor` seconds, then stands back at its start.
QPointF movingTargetPosition(QSizeF size, int pathIndex, double speedFactor, int delaySeconds, int repeats,
                             double t);
// The same for the stage's own path, speed, delay, passes and run time.
QPointF stageMovingObjectTopLeft(const ProjectionStageInputs &inputs, QSizeF size);

} // namespace velkor
