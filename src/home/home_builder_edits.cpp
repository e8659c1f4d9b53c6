// The stage builder's edits of the active stage: each keeps the value it changes inside its range
// (StageBuilderRanges) and is one state update. None of them writes a file; the edited stage reaches the library
// only when it is saved as a new stage.

#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "stages/stage_builder_rules.h"

#include <algorithm>

namespace velkor {

using Ranges = StageBuilderRanges;

// The size is read at each call because a library load can replace the backgrounds; the
// constructor's backgroundsReplaced handler repeats this clamp afterwards. Like the other edits
// here, it needs no step to drop the kept stage: activeScenario compares m_builder with its copy
// and rebuilds when they differ.
void HomeStageBuilder::selectBackground(int index)
{
    m_builder.backgroundIndex = clampedListIndex(index, library().backgrounds.size());
    update();
}

void HomeStageBuilder::changeParTime(int delta)
{
    m_builder.parTimeSeconds = Ranges::parTimeSeconds.step(m_builder.parTimeSeconds, delta);
    update();
}

// Exposure belongs to one placed target, not to the whole stage like the par time.
// selectedStageTarget returns a copy, so the new value reaches the builder through
// replaceSelectedStageTarget; without that call the edit would be lost.
void HomeStageBuilder::changeTargetExposure(int delta)
{
    StageTargetInstance target = selectedStageTarget();
    target.exposureSeconds = Ranges::exposureSeconds.step(target.exposureSeconds, delta);
    replaceSelectedStageTarget(target);
    update();
}

void HomeStageBuilder::changeShotLimit(int delta)
{
    m_builder.shotLimit = Ranges::shotLimit.step(m_builder.shotLimit, delta);
    update();
}

void HomeStageBuilder::toggleAutoRepeatScenario(bool on)
{
    m_builder.autoRepeat = on;
    // Switching on with a limit of 0 (no limit) or 1 replaces it with the auto-repeat limit, while
    // a limit of 5 is kept. Switching off leaves the limit as it stands, including one that was
    // set here.
    if (on && m_builder.shotLimit <= 1)
        m_builder.shotLimit = Ranges::autoRepeatShotLimit;
    update();
}

void HomeStageBuilder::changeScenarioRepeatBreak(int delta)
{
    m_builder.repeatBreakSeconds = Ranges::repeatBreakSeconds.step(m_builder.repeatBreakSeconds, delta);
    update();
}

void HomeStageBuilder::toggleRandomizeScenarioTargets(bool on)
{
    m_builder.randomizeTargets = on;
    update();
}

// This catalogue has three entries, so the index is held to a fixed range instead of a list size;
// the build reads the list through a clamped index as well.
void HomeStageBuilder::selectMovingObjectIndex(int index)
{
    m_builder.movingObjectIndex = Ranges::threeOptions.clamp(index);
    update();
}

void HomeStageBuilder::selectMotionPathIndex(int index)
{
    m_builder.motionPathIndex = Ranges::threeOptions.clamp(index);
    update();
}

void HomeStageBuilder::selectMotionSpeedIndex(int index)
{
    m_builder.motionSpeedIndex = Ranges::threeOptions.clamp(index);
    update();
}

void HomeStageBuilder::changeMotionDelay(int delta)
{
    m_builder.motionDelaySeconds = Ranges::motionDelaySeconds.step(m_builder.motionDelaySeconds, delta);
    update();
}

void HomeStageBuilder::changeMotionRepeatCount(int delta)
{
    m_builder.motionRepeatCount = Ranges::motionRepeatCount.step(m_builder.motionRepeatCount, delta);
    update();
}

void HomeStageBuilder::changeHitMarkerDiameter(int steps)
{
    // The argument counts steps, not pixels: -2 asks for a change of minus two hitMarkerStep,
    // which the range then limits.
    m_builder.hitMarkerDiameter =
        Ranges::hitMarkerDiameter.step(m_builder.hitMarkerDiameter, Ranges::hitMarkerStep * steps);
    update();
}

void HomeStageBuilder::toggleStageFeature(const QString &name)
{
    // The list has to be updated first, because featureEnabled reads the moving-targets switch
    // from it. Toggling another feature leaves movingTargets alone, and the built stage has moving
    // targets when both the flag and the feature are on.
    m_builder.stageFeatures = toggledFeature(m_builder.stageFeatures, name);
    if (name == movingTargetsFeatureName())
        m_builder.movingTargets = featureEnabled();
    update();
}

// The clamped choice is stored twice: in the builder, where it decides the built stage's hitboxes
// and hit sound, and in the selected target. Writing one without the other would let the panel and
// the target disagree.
void HomeStageBuilder::selectTargetTypeIndex(int index)
{
    m_builder.targetTypeIndex = clampedListIndex(index, library().targetTypes.size());
    StageTargetInstance target = selectedStageTarget();
    target.targetTypeIndex = m_builder.targetTypeIndex;
    replaceSelectedStageTarget(target);
    update();
}

void HomeStageBuilder::selectGongIndex(int index)
{
    m_builder.gongIndex = Ranges::threeOptions.clamp(index);
    StageTargetInstance target = selectedStageTarget();
    target.gongIndex = m_builder.gongIndex;
    replaceSelectedStageTarget(target);
    update();
}

// The builder's copy also feeds targetScaleForPanel, so this choice changes the built stage's
// target scale as well as the selected target's own distance.
void HomeStageBuilder::selectDistanceIndex(int index)
{
    m_builder.distanceIndex = clampedListIndex(index, library().distanceOptions.size());
    StageTargetInstance target = selectedStageTarget();
    target.distanceIndex = m_builder.distanceIndex;
    replaceSelectedStageTarget(target);
    update();
}

void HomeStageBuilder::selectStageTarget(int index)
{
    // Selection comes first, since loadSelectedTargetChoices reads whichever target is selected.
    // Without the load, the builder would keep the previous target's type, gong and distance.
    selectTargetForEdit(index);
    loadSelectedTargetChoices();
    update();
}

void HomeStageBuilder::addStageTarget()
{
    // Taken before the append, the count is also the new target's index: with two targets placed
    // it is 2, and the third target ends up selected at index 2. The new target copies the
    // builder's choices, so they need no reloading afterwards.
    const qsizetype placed = m_builder.stageTargets.size();
    StageTargetInstance target; // scales 1, appearing at 0 s, exposed for 30 s, no motion path
    target.targetTypeIndex = m_builder.targetTypeIndex;
    target.gongIndex = m_builder.gongIndex;
    target.distanceIndex = m_builder.distanceIndex;
    target.position = addedTargetPosition(placed);
    m_builder.stageTargets.append(target);
    m_builder.selectedTargetIndex = static_cast<int>(placed);
    update();
}

void HomeStageBuilder::moveStageTarget(int index, QPointF position)
{
    // The moved target becomes the selected one, because the read and replace helpers below work
    // on selectedTargetIndex and take no index of their own.
    selectTargetForEdit(index);
    StageTargetInstance target = selectedStageTarget();
    target.position = clampedTargetPosition(position);
    replaceSelectedStageTarget(target);
    update();
}

void HomeStageBuilder::resizeStageTarget(int index, QPointF position, double widthScale, double heightScale)
{
    selectTargetForEdit(index);
    StageTargetInstance target = selectedStageTarget();
    target.position = clampedTargetPosition(position);
    // Each axis is clamped on its own, so when one reaches its limit the other keeps the requested
    // scale and the proportions can change.
    target.widthScale = Ranges::targetScale.clamp(widthScale);
    target.heightScale = Ranges::targetScale.clamp(heightScale);
    replaceSelectedStageTarget(target);
    update();
}

void HomeStageBuilder::changeStageTargetDistance(int index, int delta)
{
    selectTargetForEdit(index);
    StageTargetInstance target = selectedStageTarget();
    // With 12 distances the range is 0 to 11. An empty list would give an upper end of -1, below
    // the lower one, so the maximum with 0 turns it into the single value 0.
    const ValueRange<int> distances{0, static_cast<int>(std::max<qsizetype>(0, library().distanceOptions.size() - 1))};
    // The target's own distance steps, not the builder's choice; the panel then shows the dragged target's.
    target.distanceIndex = distances.step(target.distanceIndex, delta);
    replaceSelectedStageTarget(target);
    m_builder.distanceIndex = target.distanceIndex;
    update();
}

void HomeStageBuilder::selectVoiceProfile(int index)
{
    m_builder.voiceProfileIndex = Ranges::voiceProfile.clamp(index);
    update();
}

void HomeStageBuilder::selectShotSoundProfile(int index)
{
    m_builder.shotSoundIndex = Ranges::threeOptions.clamp(index);
    update();
}

// Preparation time is a builder setting that is not part of the stage: the build does not copy it
// and takeStageIntoBuilder does not set it, so it survives applying another stage.
void HomeStageBuilder::changePreparationTime(int delta)
{
    m_builder.preparationSeconds = Ranges::preparationSeconds.step(m_builder.preparationSeconds, delta);
    update();
}

// Returned by value, so callers can change several fields and put the target back in one
// replacement.
StageTargetInstance HomeStageBuilder::selectedStageTarget() const
{
    return selectedPlacedTarget(m_builder.stageTargets, m_builder.selectedTargetIndex);
}

void HomeStageBuilder::replaceSelectedStageTarget(const StageTargetInstance &target)
{
    replaceSelectedPlacedTarget(m_builder.stageTargets, m_builder.selectedTargetIndex, target);
}

// Calls no update, so that callers can finish the whole edit and announce it once. An edit that
// names a target by index must call this before selectedStageTarget, or it would change the target
// selected earlier.
void HomeStageBuilder::selectTargetForEdit(int index)
{
    m_builder.selectedTargetIndex = clampedListIndex(index, m_builder.stageTargets.size());
}

// Copies from the target to the builder, the reverse of the select methods above. The clamps use
// the current catalogue sizes and leave the target's own indexes unchanged. It calls no update, as
// takeStageIntoBuilder also uses it in the constructor.
void HomeStageBuilder::loadSelectedTargetChoices()
{
    const StageTargetInstance target = selectedStageTarget();
    m_builder.targetTypeIndex = clampedListIndex(target.targetTypeIndex, library().targetTypes.size());
    m_builder.gongIndex = Ranges::threeOptions.clamp(target.gongIndex);
    m_builder.distanceIndex = clampedListIndex(target.distanceIndex, library().distanceOptions.size());
}

} // namespace velkor
