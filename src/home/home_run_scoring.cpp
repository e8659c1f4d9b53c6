// What a shot does during a live run: its score, its sound and row, its effect on the targets under the stage's
// reaction mode and miss reaction, and the rules that end the run or the series after it; which targets are shown
// at a run time; the time-outs of shown no-shoot and obstacle targets; the randomised placement of targets.

#include "home/home_run_control.h"

#include "home/home_device_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home/shot_input.h"
#include "home_model/home_stage_geometry.h"

#include "targets/gong_definition.h"
#include "targets/target_scoring_engine.h"
#include "training/training_shot_audio.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace velkor {

namespace {

// A stage's reactionMode is compared with these as whole strings; a value that matches none of
// them takes the branches left for other modes, such as showing just the reactive set.
const QString standardMode = QStringLiteral("standard");
const QString hideOnHitMode = QStringLiteral("hideOnHit");
const QString sequenceMode = QStringLiteral("sequence");
const QString stopOnNoShootMode = QStringLiteral("stopOnNoShoot");

// Either sign is enough, so a result that carries only the label still counts as a no-shoot.
bool isNoShoot(const ShotScoreResult &result)
{
    return result.noShootZone || result.label == QLatin1String("NO-SHOOT");
}

bool showsOneAtATime(const QString &mode)
{
    return mode == sequenceMode || mode == stopOnNoShootMode;
}

bool inExposure(const StageTargetInstance &target, double t)
{
    return target.appearAtSeconds <= t && t <= target.appearAtSeconds + target.exposureSeconds;
}

// A QSet has no fixed iteration order; sorting makes the lowest index come first every time.
QList<int> sorted(const QSet<int> &set)
{
    QList<int> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// An index outside the library's list falls back to the nearest entry: with four types, 9 gives
// the last and -1 the first. Null comes back only when there are no types, which is tested first
// because the clamp needs a non-empty range.
const TargetTypeDefinition *HomeRunControl::targetTypeOf(const StageTargetInstance &target) const
{
    const QList<TargetTypeDefinition> &types = m_library.library().targetTypes;
    if (types.isEmpty())
        return nullptr;
    return &types[std::clamp<qsizetype>(target.targetTypeIndex, 0, types.size() - 1)];
}

// Gathers the run, the stage and the device settings as they stand now, with the time taken from
// elapsed(). A caller judging an earlier moment has to overwrite elapsedSeconds, as shootStageAt
// does.
ProjectionStageInputs HomeRunControl::projectionStageInputs() const
{
    ProjectionStageInputs inputs;
    inputs.scenario = m_stageBuilder.activeScenario();
    inputs.stageTargets = m_stageBuilder.builder().stageTargets;
    inputs.targetTypes = m_library.library().targetTypes;
    inputs.distanceOptions = m_library.library().distanceOptions;
    inputs.visibleTargetIndexes = m_run.visibleTargetIndexes;
    inputs.shotRows = m_run.shotRows;
    inputs.running = m_run.running;
    inputs.elapsedSeconds = elapsed();
    inputs.movingObjectIndex = m_stageBuilder.builder().movingObjectIndex;
    inputs.motionPathIndex = m_stageBuilder.builder().motionPathIndex;
    inputs.motionSpeedIndex = m_stageBuilder.builder().motionSpeedIndex;
    inputs.motionDelaySeconds = m_stageBuilder.builder().motionDelaySeconds;
    inputs.motionRepeatCount = m_stageBuilder.builder().motionRepeatCount;
    inputs.screenDiagonalInches = m_devices.screenDiagonalInches;
    inputs.shooterDistanceMeters = m_devices.shooterDistanceMeters;
    inputs.targetZoom = m_stageBuilder.targetZoom();
    return inputs;
}

void HomeRunControl::shootStageAt(QPointF point, QSizeF stageSize, std::chrono::milliseconds sinceArrival)
{
    // Outside a live run nothing is hit-tested: the shot would be dropped anyway.
    if (m_view.panelOpen || !m_run.running || !m_run.live || !m_run.liveStartedAt)
        return;
    // Handling delay must not cost the shooter time: a shot handled 40 ms after it came is judged
    // at 40 ms before now.
    const std::chrono::steady_clock::time_point arrivedAt = runNow() - sinceArrival;
    if (arrivedAt < *m_run.liveStartedAt)
        return; // fired before the signal or in a series break: no shot of the run
    ProjectionStageInputs inputs = projectionStageInputs();
    // Hit-tested against the stage as it stood when the shot came.
    inputs.elapsedSeconds = shotTime(arrivedAt);
    simulateShot(shotAt(inputs, point, stageSize), arrivedAt);
}

// Clamps at both ends: if the live phase began at run time 10.0 and the arrival works out to 9.98,
// the shot gets 10.0.
double HomeRunControl::shotTime(std::chrono::steady_clock::time_point arrivedAt) const
{
    // Never before the live phase's start, nor later than now.
    return std::max(m_run.elapsedBefore, m_run.runTimeAt(std::min(arrivedAt, runNow())));
}

// Takes one shot through the run in a fixed order: score it, add its row, let the targets react,
// store the live record, then test the end rules. The first end rule that applies wins, and the
// ones after it are not looked at.
void HomeRunControl::simulateShot(const ShotInput &input, std::optional<std::chrono::steady_clock::time_point> arrivedAt)
{
    // Tested here again because a shot can also be passed in directly, without going through
    // shootStageAt.
    if (m_view.panelOpen || !m_run.running || !m_run.liveStartedAt || !m_run.live)
        return;
    if (arrivedAt && *arrivedAt < *m_run.liveStartedAt)
        return;
    // One copy serves the whole shot, so scoring, target reaction and end rules all see the same
    // stage settings.
    const StageConfiguration scenario = m_stageBuilder.activeScenario();
    const double t = shotTime(arrivedAt.value_or(runNow()));
    // Rows are kept newest first, so first() is the previous shot until this one is prepended.
    // After a shot at 1.40, one at 2.15 has a split of 0.75; the first shot's split is its own
    // time.
    const double split = m_run.shotRows.isEmpty() ? t : t - m_run.shotRows.first().time;
    // Scored before the targets react, since a target cleared by this very shot would no longer be
    // visible and would score as a miss.
    const ShotScoreResult result = scoreShot(scenario, input, t);
    const int number = m_run.shotCount + 1;
    if (number == 1)
        m_run.status = QStringLiteral("pierwszy strzał %1s").arg(t, 0, 'f', 2);

    runDetached(TrainingShotAudio::play(m_run.timerSettings, services().shotSoundChannel
                                                                 ? *services().shotSoundChannel
                                                                 : TrainingShotAudio::defaultChannel()),
                QStringLiteral("shotSound"));

    // The same whole number goes into the total and the row. A miss penalty is later taken from
    // the total alone, so the total can be lower than the sum of the rows.
    m_run.score += static_cast<int>(result.points);
    m_run.shotCount = number;
    ShotRow row;
    row.number = number;
    row.time = t;
    row.split = split;
    row.points = static_cast<int>(result.points);
    row.zone = result.label;
    row.isHit = result.hit;
    row.point = input.point;
    row.attachment = input.attachment;
    row.localPoint = input.localPoint;
    row.stageTargetIndex = input.stageTargetIndex;
    m_run.shotRows.prepend(row);
    // Runs before the record is stored, so that a miss penalty is already in the score.
    applyReactiveShotOutcome(scenario, input, result, t);
    update();

    // Passing true leaves sessionSaved false, so the final save is not turned away later.
    saveFinishedSession(t, true);

    // A shot stopped by cover is not a miss under this rule and lets the run go on.
    if (scenario.missReaction == QLatin1String("endOnMiss") && !result.hit && !result.obstacleZone) {
        stopTraining(QStringLiteral("pudło - koniec"), true);
        return;
    }
    if (scenario.reactionMode == stopOnNoShootMode && isNoShoot(result)) {
        stopTraining(QStringLiteral("no-shoot"), true);
        return;
    }
    // Only a scoring hit can complete the stage, so misses and no-shoots skip the check. An
    // auto-repeat stage ends by its shot limit instead.
    if (!scenario.autoRepeat && result.hit && !isNoShoot(result)) {
        bool anyScoring = false;
        bool allCleared = true;
        for (qsizetype i = 0; i < m_stageBuilder.builder().stageTargets.size(); ++i) {
            const TargetTypeDefinition *type = targetTypeOf(m_stageBuilder.builder().stageTargets[i]);
            // No-shoots and cover are not there to be hit, so they do not keep the run open.
            if (!type || type->isNoShootOnly() || type->isObstacleOnly())
                continue;
            anyScoring = true;
            allCleared = allCleared && m_run.clearedTargetIndexes.contains(static_cast<int>(i));
        }
        // allCleared starts out true; without anyScoring a stage made up of no-shoots and cover
        // would pass as finished.
        if (anyScoring && allCleared) {
            stopTraining(QStringLiteral("wszystkie cele trafione"), true);
            return;
        }
    }
    // With a limit of 5, shots 1 to 4 each schedule the next series and shot 5 falls through to
    // the stop below. A limit of 0 means no limit.
    if (scenario.shotLimit > 0 && scenario.autoRepeat && number < scenario.shotLimit) {
        // With auto-repeat every shot ends a series.
        scheduleScenarioRepeat(number);
        return;
    }
    if (scenario.shotLimit > 0 && number >= scenario.shotLimit)
        stopTraining(QStringLiteral("seria zakończona"), true);
}

// Scores at the present run time, for a caller that has no arrival time to give.
ShotScoreResult HomeRunControl::scoreShot(const ShotInput &input) const
{
    return scoreShot(m_stageBuilder.activeScenario(), input, elapsed());
}

// Picks the result in order: the moving object, then the stage target the input names, then a
// miss. It changes nothing in the run, so the caller applies the points.
ShotScoreResult HomeRunControl::scoreShot(const StageConfiguration &scenario, const ShotInput &input, double t) const
{
    if (input.attachment == ShotAttachment::movingObject)
        return ShotScoreResult{5, QStringLiteral("RUCHOMY"), true, false, false};

    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    const std::optional<int> index = input.stageTargetIndex;
    // An index outside the target list is treated like no target and ends in the miss below.
    if (index && *index >= 0 && *index < targets.size()) {
        // The hit test saw the last drawn frame; a target whose exposure had closed when the shot came is no
        // longer there, while cover stays in place whatever the visible set says.
        if (!visibleTargetIndexes(scenario, t).contains(*index) &&
            !targetIndexIsHardObstacle(*index, targets))
            return ShotScoreResult::miss();
        const StageTargetInstance &target = targets[*index];
        const TargetTypeDefinition *type = targetTypeOf(target);
        if (!type)
            return ShotScoreResult::miss();
        const QList<GongDefinition> &gongs = GongDefinition::catalogue();
        // The clamp keeps an out-of-range gong index on the nearest catalogue entry; it relies on
        // the catalogue having at least one.
        const double inches = gongs.at(std::clamp<qsizetype>(target.gongIndex, 0, gongs.size() - 1)).diameterInches;
        return TargetScoringEngine::score(type->kind, input.localPoint, type->customRules, type->imageSource,
                                          inches);
    }

    // Reached when the shot names no valid stage target.
    ShotScoreResult result = ShotScoreResult::miss();
    // IDPA scores a miss as a penalty; any other mix of targets scores it as nothing.
    const bool allIdpa =
        !targets.isEmpty() && std::all_of(targets.begin(), targets.end(), [this](const StageTargetInstance &target) {
            const TargetTypeDefinition *type = targetTypeOf(target);
            return type && type->kind == TargetKind::idpa;
        });
    if (allIdpa)
        result.points = -5;
    return result;
}

// Custom target rules are looked at first, then the stage's reaction mode for a hit or its miss
// reaction for a miss. The sets of cleared and revealed targets change first, and the visible list
// is worked out from them last.
void HomeRunControl::applyReactiveShotOutcome(const StageConfiguration &scenario, const ShotInput &input,
                                                const ShotScoreResult &result, double t)
{
    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    const QString &mode = scenario.reactionMode;
    const std::optional<int> index =
        input.stageTargetIndex && *input.stageTargetIndex >= 0 && *input.stageTargetIndex < targets.size()
            ? input.stageTargetIndex
            : std::nullopt;
    const TargetTypeDefinition *type = index ? targetTypeOf(targets[*index]) : nullptr;

    // Only a hit that is not a no-shoot counts towards a target's own rules.
    if (result.hit && !isNoShoot(result) && type && type->customRules) {
        const CustomTargetRules &rules = *type->customRules;
        if (rules.onHit == CustomHitAction::keep)
            return;
        // A target not hit before starts from zero. With hitsToHide at 3, the first two hits
        // return here and the third goes on.
        const int hits = ++m_run.targetHitCounts[*index];
        if (hits < rules.hitsToHide)
            return;
        // An action other than hide goes on to the mode rules below, as for a target without
        // custom rules.
        if (rules.onHit == CustomHitAction::hide) {
            m_run.clearedTargetIndexes.insert(*index);
            if (showsOneAtATime(mode))
                revealNextReactiveTarget(mode, *index, t);
            m_run.visibleTargetIndexes = visibleTargetIndexes(scenario, t);
            return;
        }
    }
    // Nothing reacts in this combination, so missCount stays as it was too.
    if (mode == standardMode && scenario.missReaction == QLatin1String("none"))
        return;
    // Cover is neither hit nor miss here: no target is cleared and no miss is counted.
    if (result.obstacleZone)
        return;

    if (result.hit) {
        // A hit without a stage target, such as one on the moving object, has nothing to clear.
        if (!index)
            return;
        const bool noShootKind =
            type && (type->kind == TargetKind::noShoot || type->kind == TargetKind::noShootSenior);
        // The no-shoot stays in place after the penalty status. Without the feature it is handled
        // like any other hit target.
        if ((isNoShoot(result) || noShootKind) && scenario.hasFeature(QStringLiteral("No-shoot / kary"))) {
            m_run.status = QStringLiteral("kara no-shoot");
            return;
        }
        if (mode != hideOnHitMode && !showsOneAtATime(mode))
            return;
        m_run.clearedTargetIndexes.insert(*index);
        revealNextReactiveTarget(mode, *index, t);
        m_run.status = QStringLiteral("trafiony - następny");
    } else {
        ++m_run.missCount;
        // The penalty comes on top of the shot's own points: on an all-IDPA stage a miss takes a
        // score of 20 to 15, and this makes it 14.
        if (scenario.missReaction == QLatin1String("penalty")) {
            m_run.score -= 1;
            m_run.status = QStringLiteral("pudło %1: kara").arg(m_run.missCount);
        } else if (scenario.missReaction == QLatin1String("escape")) {
            // The target closest to the miss leaves as if it had been hit, judged by the list
            // shown before this shot changed anything.
            const std::optional<int> nearest = nearestVisibleTargetIndex(input.point);
            if (nearest) {
                m_run.clearedTargetIndexes.insert(*nearest);
                revealNextReactiveTarget(mode, *nearest, t);
                m_run.status = QStringLiteral("cel uciekł");
            }
        }
    }
    m_run.visibleTargetIndexes = visibleTargetIndexes(scenario, t);
}

QList<int> HomeRunControl::visibleTargetIndexesForElapsed(double t) const
{
    return visibleTargetIndexes(m_stageBuilder.activeScenario(), t);
}

// Derives the visible list from the cleared and reactive sets, the run state and the time, without
// changing them. Whoever changes one of these has to store a fresh result in the run.
QList<int> HomeRunControl::visibleTargetIndexes(const StageConfiguration &scenario, double t) const
{
    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    const qsizetype count = targets.size();
    // Nothing is shown during a series break or the start sequence of a repeated series.
    if (scenario.autoRepeat && !m_run.live) {
        // An idle stage previews its first target instead of looking empty.
        if (!m_run.running && count > 0)
            return {0};
        return {};
    }
    QList<int> visible;
    if (scenario.reactionMode == standardMode) {
        for (int i = 0; i < count; ++i) {
            if (m_run.clearedTargetIndexes.contains(i))
                continue;
            if (scenario.timedTargets && !inExposure(targets[i], t))
                continue;
            visible.append(i);
        }
        // Before the start no exposure may be open yet, so the first target stands in. In a
        // running stage an empty list is a real gap between exposures.
        if (scenario.timedTargets && visible.isEmpty() && !m_run.running)
            return {0};
        return visible;
    }
    QList<int> candidates;
    if (scenario.reactionMode == hideOnHitMode) {
        for (int i = 0; i < count; ++i)
            candidates.append(i);
    } else {
        candidates = sorted(m_run.reactiveTargetIndexes);
    }
    // Exposure times count only in hideOnHit here; a target shown in turn stays until a hit, an
    // escape or its time-out removes it.
    const bool timed = scenario.reactionMode == hideOnHitMode && scenario.timedTargets;
    for (int i : std::as_const(candidates)) {
        if (m_run.clearedTargetIndexes.contains(i) || i < 0 || i >= count)
            continue;
        if (timed && !inExposure(targets[i], t))
            continue;
        visible.append(i);
    }
    if (visible.isEmpty() && !m_run.running && m_run.shotRows.isEmpty())
        return {0};
    return visible;
}

// Standard mode needs no set, and hideOnHit starts with every target. Other modes start with the
// first target that is not cover: if target 0 is cover and 1 is not, the result is {1}.
QSet<int> HomeRunControl::initialReactiveTargets(const StageConfiguration &scenario,
                                                   const QList<StageTargetInstance> &targets) const
{
    if (scenario.reactionMode == standardMode)
        return {};
    QSet<int> initial;
    if (scenario.reactionMode == hideOnHitMode) {
        for (int i = 0; i < targets.size(); ++i)
            initial.insert(i);
        return initial;
    }
    for (int i = 0; i < targets.size(); ++i) {
        if (!targetIndexIsHardObstacle(i, targets))
            return {i};
    }
    // With nothing but cover on the stage, the first piece is shown.
    if (!targets.isEmpty())
        return {0};
    return {};
}

// Walks the list as a ring, starting after `from` and ending on `from` itself: with four targets
// and from 3 it tries 0, 1, 2, 3. With allowShown false, a target already in the reactive set is
// passed over.
std::optional<int> HomeRunControl::nextReactiveTargetIndex(int from, bool allowShown) const
{
    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    const int count = static_cast<int>(targets.size());
    for (int k = 1; k <= count; ++k) {
        // The second modulo keeps the index in range when `from` is negative, because % keeps the
        // sign in C++.
        const int j = ((from + k) % count + count) % count;
        if (m_run.clearedTargetIndexes.contains(j) || targetIndexIsHardObstacle(j, targets))
            continue;
        if (allowShown || !m_run.reactiveTargetIndexes.contains(j))
            return j;
    }
    return std::nullopt;
}

void HomeRunControl::revealNextReactiveTarget(const QString &mode, int from, double t)
{
    // All targets are candidates in this mode, so clearing the hit one is enough.
    if (mode == hideOnHitMode)
        return;
    std::optional<int> next = nextReactiveTargetIndex(from, false);
    if (!next) {
        // Every target has had its turn: the cycle starts over.
        m_run.clearedTargetIndexes.clear();
        m_run.targetHitCounts.clear();
        m_run.reactiveTargetIndexes.clear();
        m_run.reactiveRevealTimes.clear();
        // Shown targets are allowed now, so a lone target can follow itself.
        next = nextReactiveTargetIndex(from, true);
    }
    // Left without a target when the stage is empty or holds only cover.
    if (!next) {
        m_run.status = QStringLiteral("brak celu");
        return;
    }
    // The hit count restarts so that hitsToHide applies afresh, and the reveal time starts the
    // time-out measured in advanceReactiveNoShootTargets.
    m_run.targetHitCounts[*next] = 0;
    m_run.reactiveTargetIndexes = {*next};
    m_run.reactiveRevealTimes = {{*next, t}};
}

// Moves past no-shoots and cover that nobody is meant to hit, which would otherwise hold up the
// sequence. It leaves the visible list alone, so the caller has to refresh that afterwards.
void HomeRunControl::advanceReactiveNoShootTargets(const StageConfiguration &scenario, double t)
{
    const QString &mode = scenario.reactionMode;
    if (mode == standardMode || mode == hideOnHitMode)
        return;
    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    // Iterates over a sorted copy, because revealNextReactiveTarget replaces the set inside the
    // loop.
    for (int i : sorted(m_run.reactiveTargetIndexes)) {
        if (m_run.clearedTargetIndexes.contains(i) || i < 0 || i >= targets.size())
            continue;
        const TargetTypeDefinition *type = targetTypeOf(targets[i]);
        if (!type)
            continue;
        const bool noShootOnly = type->isNoShootOnly();
        if (!noShootOnly && !type->isObstacleOnly())
            continue;
        const auto shown = m_run.reactiveRevealTimes.find(i);
        // Without a recorded reveal the target counts as shown just now and is not timed out in
        // this pass.
        const double since = shown == m_run.reactiveRevealTimes.end() ? t : shown->second;
        // Bounds the wait: an exposure of 10 s counts as 4 s, so a target revealed at 6.0 leaves
        // at 10.0, and 0.5 s counts as 1 s.
        const double exposure = std::clamp(targets[i].exposureSeconds, 1.0, 4.0);
        if (t - since >= exposure) {
            // The shooter held off long enough: the sequence moves on.
            m_run.clearedTargetIndexes.insert(i);
            revealNextReactiveTarget(mode, i, t);
            m_run.status = QStringLiteral("cel pominięty");
        } else {
            m_run.status = noShootOnly ? QStringLiteral("nie strzelaj") : QStringLiteral("przeszkoda");
        }
    }
}

// An index outside the list counts as cover, so a search never picks it; a target without a type
// does not.
bool HomeRunControl::targetIndexIsHardObstacle(int index, const QList<StageTargetInstance> &targets) const
{
    if (index < 0 || index >= targets.size())
        return true;
    const TargetTypeDefinition *type = targetTypeOf(targets[index]);
    return type && type->isObstacleOnly();
}

QList<StageTargetInstance> HomeRunControl::randomizedTargets(const QList<StageTargetInstance> &targets)
{
    std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QList<StageTargetInstance> moved;
    moved.reserve(targets.size());
    for (StageTargetInstance target : targets) {
        const double u = unit(random);
        const double v = unit(random);
        // Shifts x by up to 0.09 and y by up to 0.06 either way, then keeps the target within the
        // bounds: x 0.5 lands between 0.41 and 0.59, while 0.12 can go no lower than 0.1.
        target.position = QPointF(std::clamp(target.position.x() + (u - 0.5) * 0.18, 0.1, 0.9),
                                  std::clamp(target.position.y() + (v - 0.5) * 0.12, 0.2, 0.82));
        moved.append(target);
    }
    return moved;
}

std::optional<int> HomeRunControl::nearestVisibleTargetIndex(QPointF point) const
{
    const QList<int> &visible = m_run.visibleTargetIndexes;
    if (visible.isEmpty())
        return std::nullopt;
    const QList<StageTargetInstance> &targets = m_stageBuilder.builder().stageTargets;
    std::optional<int> nearest;
    double best = 0.0;
    for (int i : visible) {
        if (i < 0 || i >= targets.size())
            continue;
        const QPointF delta = targets[i].position - point;
        const double distance = std::hypot(delta.x(), delta.y());
        // The strict comparison keeps the earlier target on a tie.
        if (!nearest || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    // If no visible index lies within the target list, the first visible one is returned as it is.
    return nearest ? nearest : std::optional<int>(visible.first());
}

// Puts the targets back to their starting state but keeps score, rows and counts, unlike clearRun.
void HomeRunControl::restartTargets()
{
    m_run.clearedTargetIndexes.clear();
    m_run.targetHitCounts.clear();
    m_run.reactiveTargetIndexes =
        initialReactiveTargets(m_stageBuilder.activeScenario(), m_stageBuilder.builder().stageTargets);
    // Comes last, as it reads both sets changed above.
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(0.0);
}

// Brings the visible list up to the present time without touching the cleared or revealed targets.
void HomeRunControl::refreshTargets()
{
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(elapsed());
}

} // namespace velkor
