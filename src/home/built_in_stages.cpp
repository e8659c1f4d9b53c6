#include "home/built_in_catalogues.h"

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"

namespace velkor {

namespace {

// Positions in the built-in target type list.
enum TypeIndex {
    ipsc = 0,
    idpa = 1,
    ts2 = 9,
    gong = 3,
    noShoot = 5,
    silhouette = 6,
    boar2d = 11,
    boar25d = 12,
    carSide = 13,
    knifeThreat = 15,
    noShootSenior = 16,
};

// Positions in the built-in background list.
enum BackgroundIndex {
    indoorTactical = 0,
    concreteHall = 1,
    outdoorRange = 2,
    forestTraining = 3,
    urbanTraining = 4,
    parkingLot = 5,
    sportRangeBay = 6,
    indoorLanes = 7,
    coveredOutdoor = 8,
    dynamicBay = 9,
    sport25m = 10,
    shootHouse = 11,
    forestClearing = 12,
};

// A target of a built-in type at a whole distance in metres, centred at `position`, up for the whole run.
StageTargetInstance placed(int typeIndex, int metres, QPointF position, int gongIndex = 0)
{
    StageTargetInstance target;
    target.targetTypeIndex = typeIndex;
    target.gongIndex = gongIndex;
    target.distanceIndex = metres - 5;
    target.position = position;
    return target;
}

// The same, shown only from `appearAt` for `exposure` seconds on a stage with timed targets; in a sequence the
// exposure is how long a no-shoot stays up before the sequence moves on.
StageTargetInstance timed(StageTargetInstance target, double appearAt, double exposure)
{
    target.appearAtSeconds = appearAt;
    target.exposureSeconds = exposure;
    return target;
}

// What a built-in stage chooses; everything else keeps the stage record's defaults.
struct Plan {
    const char *name;
    const char *description;
    const char *category;
    int background;
    QList<StageTargetInstance> targets;
    double parTimeSeconds = 10.0;
    int shotLimit = 0;
    bool timedTargets = false;
    bool randomizeTargets = false;
    const char *reactionMode = "standard";
    const char *missReaction = "none";
    bool autoRepeat = false;
    int repeatBreakSeconds = 2;
    bool movingTargets = false;
    int movingObjectIndex = 0;
    int motionSpeedIndex = 1;
    bool lowLight = false;
    bool favorite = false;
    const char *engine = "builder";
};

// The stage as the builder would save it: the stage-wide type, gong and distance are those of the first target,
// with that type's label rows, and a steel stage sounds like its gong.
StageConfiguration stage(const Plan &plan)
{
    StageConfiguration s;
    s.engine = QString::fromUtf8(plan.engine);
    s.name = QString::fromUtf8(plan.name);
    s.description = QString::fromUtf8(plan.description);
    s.category = QString::fromUtf8(plan.category);
    s.favorite = plan.favorite;
    s.backgroundIndex = plan.background;
    s.targets = plan.targets;
    const StageTargetInstance &first = s.targets.constFirst();
    s.distanceIndex = first.distanceIndex;
    s.targetTypeIndex = first.targetTypeIndex;
    s.gongIndex = first.gongIndex;
    const TargetTypeDefinition &type = builtInTargetTypes().at(first.targetTypeIndex);
    s.targetHitboxes = type.hitboxes;
    if (type.kind == TargetKind::steel)
        s.hitSound = GongDefinition::catalogue().at(first.gongIndex).sound;
    s.movingObjectIndex = plan.movingObjectIndex;
    s.movingObjectName = MovingObjectDefinition::catalogue().at(plan.movingObjectIndex).name;
    s.motionPathIndex = 0;
    s.motionPathName = MotionPathDefinition::catalogue().at(0).name;
    s.motionSpeedIndex = plan.motionSpeedIndex;
    s.motionSpeedName = MotionSpeedDefinition::catalogue().at(plan.motionSpeedIndex).name;
    s.parTimeSeconds = plan.parTimeSeconds;
    s.shotLimit = plan.shotLimit;
    s.autoRepeat = plan.autoRepeat;
    s.repeatBreakSeconds = plan.repeatBreakSeconds;
    s.timedTargets = plan.timedTargets;
    s.movingTargets = plan.movingTargets;
    s.randomizeTargets = plan.randomizeTargets;
    s.reactionMode = QString::fromUtf8(plan.reactionMode);
    s.missReaction = QString::fromUtf8(plan.missReaction);
    s.lowLight = plan.lowLight;
    s.builtIn = true;
    return s;
}

QList<StageConfiguration> makeStages()
{
    return {
        // One IPSC cardboard at 15 m, up for the 10 s par.
        stage({.name = "IPSC Short",
               .description = "ciemna hala / tarcza 15 m",
               .category = "IPSC",
               .background = indoorTactical,
               .targets = {timed(placed(ipsc, 15, {0.29, 0.55}), 0.0, 10.0)},
               .timedTargets = true,
               .favorite = true}),
        // One 10-inch gong, six shots in a steady rhythm inside the par.
        stage({.name = "Steel Drill",
               .description = "jasna hala / gong i timer",
               .category = "STEEL",
               .background = concreteHall,
               .targets = {placed(gong, 10, {0.5, 0.55}, 1)},
               .parTimeSeconds = 8.0,
               .shotLimit = 6}),
        // Ten shots on TS-2 at 25 m, no time pressure.
        stage({.name = "SPORT",
               .description = "sportowa 25 m / tarcza TS-2 / 10 strzałów",
               .category = "SPORT",
               .background = sport25m,
               .targets = {placed(ts2, 25, {0.5, 0.5})},
               .parTimeSeconds = 0.0,
               .shotLimit = 10}),
        // Two boars in the forest; the projection stage walks them about and hides a hit one for a moment.
        stage({.name = "NATURA",
               .description = "las / dziki 2D i 2.5D / hit-miss",
               .category = "NATURA",
               .background = forestTraining,
               .targets = {placed(boar2d, 20, {0.3, 0.62}), placed(boar25d, 25, {0.7, 0.6})},
               .parTimeSeconds = 30.0}),
        stage({.name = "Bill Drill",
               .description = "IPSC / 6 strzałów / jedna tarcza / 7 m",
               .category = "IPSC",
               .background = indoorLanes,
               .targets = {placed(ipsc, 7, {0.5, 0.55})},
               .parTimeSeconds = 5.0,
               .shotLimit = 6}),
        // Two shots on each of three cardboards, twice over.
        stage({.name = "El Presidente",
               .description = "IPSC / 3 tarcze / 12 strzałów / przejścia",
               .category = "IPSC",
               .background = dynamicBay,
               .targets = {placed(ipsc, 10, {0.25, 0.55}), placed(ipsc, 10, {0.5, 0.55}),
                           placed(ipsc, 10, {0.75, 0.55})},
               .parTimeSeconds = 10.0,
               .shotLimit = 12}),
        // Ten one-shot series, each after its own start signal and within 3 s.
        stage({.name = "Low Ready First Shot",
               .description = "pierwszy strzał z pozycji gotowości / 7 m",
               .category = "IPSC",
               .background = indoorTactical,
               .targets = {placed(ipsc, 7, {0.5, 0.55})},
               .parTimeSeconds = 3.0,
               .shotLimit = 10,
               .autoRepeat = true,
               .repeatBreakSeconds = 3}),
        // Three cardboards lit one at a time, left to right, three rounds.
        stage({.name = "Transition Drill",
               .description = "trzy cele po kolei / praca na przejściach / 10 m",
               .category = "IPSC",
               .background = sportRangeBay,
               .targets = {placed(ipsc, 10, {0.22, 0.55}), placed(ipsc, 10, {0.5, 0.55}),
                           placed(ipsc, 10, {0.78, 0.55})},
               .parTimeSeconds = 12.0,
               .shotLimit = 9,
               .reactionMode = "sequence"}),
        // Five cardboards, each up for 1.5 s at its own moment; a hit takes it down.
        stage({.name = "Timed Peek",
               .description = "cele pojawiające się na krótko",
               .category = "IPSC",
               .background = shootHouse,
               .targets = {timed(placed(ipsc, 10, {0.2, 0.55}), 1.0, 1.5),
                           timed(placed(ipsc, 12, {0.7, 0.5}), 3.5, 1.5),
                           timed(placed(ipsc, 8, {0.45, 0.6}), 6.0, 1.5),
                           timed(placed(ipsc, 11, {0.82, 0.58}), 8.5, 1.5),
                           timed(placed(ipsc, 9, {0.32, 0.5}), 11.0, 1.5)},
               .parTimeSeconds = 14.0,
               .timedTargets = true,
               .reactionMode = "hideOnHit"}),
        // Six 8-inch gongs in a row, left to right; each falls when hit, the last one ends the run.
        stage({.name = "Plate Rack 6",
               .description = "6 gongów kolejno / stal / 10 m",
               .category = "STEEL",
               .background = outdoorRange,
               .targets = {placed(gong, 10, {0.2, 0.6}), placed(gong, 10, {0.32, 0.6}), placed(gong, 10, {0.44, 0.6}),
                           placed(gong, 10, {0.56, 0.6}), placed(gong, 10, {0.68, 0.6}),
                           placed(gong, 10, {0.8, 0.6})},
               .parTimeSeconds = 8.0,
               .reactionMode = "hideOnHit"}),
        // Gongs of every size, one at a time in an order that jumps across the stage, shifted on every start.
        stage({.name = "Losowe Gongi",
               .description = "stal / losowa kolejność i pozycje",
               .category = "STEEL",
               .background = coveredOutdoor,
               .targets = {placed(gong, 12, {0.7, 0.55}, 1), placed(gong, 10, {0.25, 0.6}, 0),
                           placed(gong, 18, {0.55, 0.5}, 2), placed(gong, 14, {0.15, 0.52}, 1),
                           placed(gong, 8, {0.85, 0.6}, 0)},
               .parTimeSeconds = 15.0,
               .randomizeTargets = true,
               .reactionMode = "sequence"}),
        // Two IDPA cardboards, five shots each; a shot off the cardboards costs the miss penalty.
        stage({.name = "IDPA Control",
               .description = "IDPA / kontrola stref / 10 strzałów",
               .category = "IDPA",
               .background = indoorLanes,
               .targets = {placed(idpa, 10, {0.35, 0.55}), placed(idpa, 10, {0.65, 0.55})},
               .parTimeSeconds = 15.0,
               .shotLimit = 10}),
        // Single boars one after another at distances from 15 to 28 m, positions shifted on every start.
        stage({.name = "NATURA Losowa",
               .description = "las / pojedyncze dziki / losowe dystanse",
               .category = "NATURA",
               .background = forestClearing,
               .targets = {placed(boar2d, 15, {0.3, 0.62}), placed(boar25d, 22, {0.7, 0.58}),
                           placed(boar2d, 28, {0.5, 0.6}), placed(boar25d, 18, {0.2, 0.57})},
               .parTimeSeconds = 30.0,
               .randomizeTargets = true,
               .reactionMode = "sequence"}),
        // Opens the parking scene; the figures here are what its catalogue card shows, so they are the scene's: one
        // opponent (the pedestrians are no targets), eight shots and its time limit.
        stage({.name = "Auto Sytuacyjne",
               .description = "parking / cele przy pojeździe / decyzja",
               .category = "SYTUACYJNE",
               .background = parkingLot,
               .targets = {placed(silhouette, 15, {0.3, 0.56})},
               .parTimeSeconds = 35.0,
               .shotLimit = 8,
               .engine = "parking"}),
        // Threats and civilians one at a time; a civilian left alone for 2.5 s gives way to the next target.
        stage({.name = "No-shoot Decision",
               .description = "cele po kolei i no-shoot / decyzja",
               .category = "SYTUACYJNE",
               .background = urbanTraining,
               .targets = {placed(silhouette, 10, {0.3, 0.56}), timed(placed(noShoot, 10, {0.6, 0.55}), 0.0, 2.5),
                           placed(knifeThreat, 8, {0.5, 0.64}),
                           timed(placed(noShootSenior, 12, {0.25, 0.55}), 0.0, 2.5),
                           placed(silhouette, 12, {0.75, 0.55})},
               .parTimeSeconds = 20.0,
               .reactionMode = "sequence"}),
        // Cardboards popping up one at a time across the bay; a hit one drops and the next rises.
        stage({.name = "Reactive Pop-up",
               .description = "cele po kolei / trafiony znika i odsłania następny",
               .category = "IPSC",
               .background = dynamicBay,
               .targets = {placed(ipsc, 8, {0.2, 0.56}), placed(ipsc, 12, {0.62, 0.5}), placed(ipsc, 10, {0.4, 0.6}),
                           placed(ipsc, 14, {0.8, 0.52}), placed(ipsc, 9, {0.5, 0.55})},
               .parTimeSeconds = 15.0,
               .reactionMode = "sequence"}),
        // The same kind of sequence, but a shot on a civilian ends the run at once.
        stage({.name = "No-shoot Stop",
               .description = "cel zakazany kończy przebieg / trening decyzji",
               .category = "SYTUACYJNE",
               .background = shootHouse,
               .targets = {placed(silhouette, 8, {0.35, 0.56}), timed(placed(noShoot, 8, {0.62, 0.55}), 0.0, 2.0),
                           placed(knifeThreat, 7, {0.5, 0.64}),
                           timed(placed(noShootSenior, 10, {0.22, 0.55}), 0.0, 2.0),
                           placed(silhouette, 10, {0.78, 0.55}), timed(placed(noShoot, 12, {0.45, 0.54}), 0.0, 2.0)},
               .parTimeSeconds = 25.0,
               .reactionMode = "stopOnNoShoot"}),
        // A dark hall lit only around the target that is up, threats and civilians one at a time.
        stage({.name = "Low-light Decision",
               .description = "ciemna scena / latarka mentalna / cele i no-shoot",
               .category = "SYTUACYJNE",
               .background = indoorTactical,
               .targets = {placed(silhouette, 7, {0.4, 0.56}),
                           timed(placed(noShootSenior, 8, {0.66, 0.55}), 0.0, 3.0),
                           placed(knifeThreat, 6, {0.28, 0.64}), timed(placed(noShoot, 9, {0.55, 0.55}), 0.0, 3.0),
                           placed(silhouette, 10, {0.75, 0.55})},
               .parTimeSeconds = 25.0,
               .reactionMode = "sequence",
               .lowLight = true}),
        // Opens the escape scene, whose figures its card shows as for the parking scene; on the builder a miss makes
        // the target run and a car drives across.
        stage({.name = "Vehicle Escape",
               .description = "pojazd ucieka po pudle / trafiony znika",
               .category = "SYTUACYJNE",
               .background = parkingLot,
               .targets = {placed(silhouette, 12, {0.25, 0.56})},
               .parTimeSeconds = 24.0,
               .shotLimit = 8,
               .reactionMode = "hideOnHit",
               .missReaction = "escape",
               .movingTargets = true,
               .movingObjectIndex = 2,
               .motionSpeedIndex = 2,
               .engine = "vehicleEscape"}),
    };
}

} // namespace

const QList<StageConfiguration> &builtInStages()
{
    static const QList<StageConfiguration> stages = makeStages();
    return stages;
}

} // namespace velkor
