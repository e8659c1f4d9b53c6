/*
 * Keeps the values of a stage being built within StageBuilderRanges and the sizes of its lists.
 * The functions share no state: results come back by value, except from
 * replaceSelectedPlacedTarget, which edits the caller's list and index. Reading and replacing the
 * selected target both go through clampedListIndex, so a stale index reaches the same entry either
 * way.
 */
#include "stages/stage_builder_rules.h"

namespace velkor {

int clampedListIndex(qsizetype index, qsizetype count)
{
    // An empty list has no valid range: count - 1 would be -1, and std::clamp needs its lower
    // bound not above the upper. The 0 returned is no usable index, so callers check for an empty
    // list before subscripting.
    if (count <= 0)
        return 0;
    return static_cast<int>(std::clamp<qsizetype>(index, 0, count - 1));
}

QPointF addedTargetPosition(qsizetype placedCount)
{
    constexpr int perRow = 6;
    const double x = 0.26 + 0.075 * static_cast<double>(placedCount % perRow);
    // Integer division picks the row: targets 0 to 5 sit at y 0.55, the seventh (count 6) starts
    // again at x 0.26, y 0.65. From count 18 on, 0.85 and more is cut to 0.82.
    const double y = 0.55 + 0.1 * static_cast<double>(placedCount / perRow);
    return {std::clamp(x, 0.1, 0.9), std::clamp(y, 0.2, 0.82)};
}

QPointF clampedTargetPosition(QPointF position)
{
    return {StageBuilderRanges::positionX.clamp(position.x()), StageBuilderRanges::positionY.clamp(position.y())};
}

StageTargetInstance selectedPlacedTarget(const QList<StageTargetInstance> &targets, int selectedIndex)
{
    if (targets.isEmpty())
        return StageTargetInstance{};
    return targets[clampedListIndex(selectedIndex, targets.size())];
}

void replaceSelectedPlacedTarget(QList<StageTargetInstance> &targets, int &selectedIndex,
                                 const StageTargetInstance &target)
{
    // Only this branch writes selectedIndex. Otherwise index 5 in a list of three replaces the
    // third target and stays 5.
    if (targets.isEmpty()) {
        targets = {target};
        selectedIndex = 0;
        return;
    }
    targets[clampedListIndex(selectedIndex, targets.size())] = target;
}

QList<StageFeatureDefinition> toggledFeature(QList<StageFeatureDefinition> features, const QString &name)
{
    // No early exit, so duplicates of a name each flip from their own state. The list is a
    // by-value copy; the caller's stays as it was.
    for (StageFeatureDefinition &feature : features) {
        if (feature.name == name)
            feature.enabled = !feature.enabled;
    }
    return features;
}

bool featureOn(const QList<StageFeatureDefinition> &features, const QString &name)
{
    return std::any_of(features.begin(), features.end(), [&name](const StageFeatureDefinition &feature) {
        return feature.name == name && feature.enabled;
    });
}

StageConfiguration stageClampedForBuilder(StageConfiguration stage, const BuilderCatalogueSizes &sizes)
{
    using Ranges = StageBuilderRanges;
    stage.backgroundIndex = clampedListIndex(stage.backgroundIndex, sizes.backgrounds);
    stage.distanceIndex = clampedListIndex(stage.distanceIndex, sizes.distances);
    stage.targetTypeIndex = clampedListIndex(stage.targetTypeIndex, sizes.targetTypes);
    stage.gongIndex = Ranges::threeOptions.clamp(stage.gongIndex);
    stage.movingObjectIndex = Ranges::threeOptions.clamp(stage.movingObjectIndex);
    stage.motionPathIndex = Ranges::threeOptions.clamp(stage.motionPathIndex);
    stage.motionSpeedIndex = Ranges::threeOptions.clamp(stage.motionSpeedIndex);
    stage.voiceProfileIndex = Ranges::voiceProfile.clamp(stage.voiceProfileIndex);
    stage.shotSoundIndex = Ranges::threeOptions.clamp(stage.shotSoundIndex);
    stage.motionDelaySeconds = Ranges::motionDelaySeconds.clamp(stage.motionDelaySeconds);
    stage.motionRepeatCount = Ranges::motionRepeatCount.clamp(stage.motionRepeatCount);
    stage.shotLimit = Ranges::shotLimit.clamp(stage.shotLimit);
    stage.repeatBreakSeconds = Ranges::repeatBreakSeconds.clamp(stage.repeatBreakSeconds);
    stage.hitMarkerDiameter = Ranges::hitMarkerDiameter.clamp(stage.hitMarkerDiameter);
    // Comes after the clamping above, because the default target copies the three indexes and must
    // get the corrected ones.
    if (stage.targets.isEmpty()) {
        StageTargetInstance target; // at (0.29, 0.55), scales 1, appearing at 0 s, exposed for 30 s
        target.targetTypeIndex = stage.targetTypeIndex;
        target.gongIndex = stage.gongIndex;
        target.distanceIndex = stage.distanceIndex;
        stage.targets = {target};
    }
    return stage;
}

} // namespace velkor
