#pragma once

// The stage builder's rules: the range each edited value is kept in, where a new placed target goes, how far a
// placed target may be moved or stretched, and which placed target is the selected one. A value that comes from
// elsewhere (a stored stage, the scene editor) may lie outside its range; the next edit brings it back inside,
// so a par time of 120 s stepped up by one becomes 60 s.

#include "targets/stage_configuration.h"
#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace velkor {

template <typename T>
struct ValueRange {
    T minimum;
    T maximum;

    // A value that is not a number takes the minimum.
    constexpr T clamp(T value) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value))
                return minimum;
        }
        return std::clamp(value, minimum, maximum);
    }
    // `value` moved by `delta`, then kept inside; whole numbers do not overflow on the way.
    constexpr T step(T value, T delta) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return clamp(value + delta);
        else
            return static_cast<T>(std::clamp<long long>(static_cast<long long>(value) + delta, minimum, maximum));
    }
};

struct StageBuilderRanges {
    // The gong, moving object, motion path, motion speed and shot sound catalogues each have three entries.
    static constexpr ValueRange<int> threeOptions{0, 2};
    static constexpr ValueRange<int> voiceProfile{0, 1};
    static constexpr ValueRange<int> motionDelaySeconds{0, 10};
    static constexpr ValueRange<int> motionRepeatCount{1, 20};
    static constexpr ValueRange<int> shotLimit{0, 200}; // 0: no limit
    static constexpr ValueRange<int> repeatBreakSeconds{0, 30};
    static constexpr ValueRange<int> preparationSeconds{0, 30};
    static constexpr ValueRange<double> hitMarkerDiameter{18.0, 80.0}; // pixels
    static constexpr double hitMarkerStep = 2.0;
    static constexpr ValueRange<double> parTimeSeconds{3.0, 60.0};
    static constexpr ValueRange<double> exposureSeconds{1.0, 120.0};
    // Placed targets keep their centre off the stage's edges and their size within a sixteenfold stretch.
    static constexpr ValueRange<double> positionX{0.06, 0.94};
    static constexpr ValueRange<double> positionY{0.14, 0.86};
    static constexpr ValueRange<double> targetScale{0.25, 4.0};
    // Switching auto-repeat on with no real series (a limit of 0 or 1) gives series of this many shots.
    static constexpr int autoRepeatShotLimit = 10;
};

// The feature that lets the moving object run.
inline const QString &movingTargetsFeatureName()
{
    static const QString name = QStringLiteral("Cele ruchome");
    return name;
}

// `index` pulled into a list of `count` entries; 0 for an empty list.
int clampedListIndex(qsizetype index, qsizetype count);

// Where the placed target added to `placedCount` others goes: rows of six from left to right, each row lower,
// the fourth row and all later ones on the same line.
QPointF addedTargetPosition(qsizetype placedCount);
// A target's centre kept inside the stage's editable area.
QPointF clampedTargetPosition(QPointF position);

// The selected placed target: the one at `selectedIndex` clamped to the list, or the default placed target
// (StageTargetInstance{}) when there is none.
StageTargetInstance selectedPlacedTarget(const QList<StageTargetInstance> &targets, int selectedIndex);
// Puts `target` in place of the selected one (the index clamped, itself unchanged); an empty list becomes this
// one target, selected.
void replaceSelectedPlacedTarget(QList<StageTargetInstance> &targets, int &selectedIndex,
                                 const StageTargetInstance &target);

// The catalogues a stage's indexes point into when the builder takes it in.
struct BuilderCatalogueSizes {
    qsizetype backgrounds = 0;
    qsizetype distances = 0;
    qsizetype targetTypes = 0;
};

// `stage` as the builder takes it in when it is applied: its background, distance and target type indexes pulled
// into the catalogues, its other settings into the builder's ranges, and, when it has no placed target, one
// default target of the clamped type, gong and distance. The par time stays as stored: a stage may carry one
// the builder's steps would not reach (300 s), and it is kept until the user edits it. The placed targets
// themselves are taken as they are.
StageConfiguration stageClampedForBuilder(StageConfiguration stage, const BuilderCatalogueSizes &sizes);

// The features with every entry named exactly `name` switched over; the others, and their order, unchanged.
QList<StageFeatureDefinition> toggledFeature(QList<StageFeatureDefinition> features, const QString &name);
// Some feature of that exact name is switched on.
bool featureOn(const QList<StageFeatureDefinition> &features, const QString &name);

} // namespace velkor
