#include "stages/stage_builder_rules.h"

namespace velkor {

int clampedListIndex(qsizetype index, qsizetype count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::clamp<qsizetype>(index, 0, count - 1));
}

QPointF addedTargetPosition(qsizetype placedCount)
{
    constexpr int perRow = 6;
    const double x = 0.26 + 0.075 * static_cast<double>(placedCount % perRow);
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
    if (targets.isEmpty()) {
        targets = {target};
        selectedIndex = 0;
        return;
    }
    targets[clampedListIndex(selectedIndex, targets.size())] = target;
}

QList<StageFeatureDefinition> toggledFeature(QList<StageFeatureDefinition> features, const QString &name)
{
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

} // namespace velkor
