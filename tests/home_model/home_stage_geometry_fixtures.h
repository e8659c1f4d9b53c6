#pragma once

// Small synthetic stages for the projection stage's geometry and hit test: a 1920 × 1080 stage, the built-in
// distances and four target types whose bodies are easy to reason about (plain boxes, an obstacle, a picture
// whose left half is transparent).

#include "home/built_in_catalogues.h"
#include "home_model/home_stage_geometry.h"
#include "targets/shot_row.h"
#include "targets/target_alpha_mask.h"

#include <QString>

#include <vector>

namespace velkor::stage_fixtures {

inline const QSizeF stageSize{1920, 1080};

enum TypeIndex { boxType = 0, obstacleType = 1, halfPictureType = 2, ipscType = 3 };

inline const QString halfPictureSource = QStringLiteral("pictures/half-transparent.png");

// A hit on the stage's target `index` at run time `time`; the rest as a new shot row has it.
inline ShotRow hitOn(int index, double time)
{
    ShotRow row;
    row.time = time;
    row.isHit = true;
    row.stageTargetIndex = index;
    return row;
}

inline QList<TargetTypeDefinition> targetTypes()
{
    TargetTypeDefinition box;
    box.name = QStringLiteral("Strefa");
    box.kind = TargetKind::photoZone; // no picture, no outline: the whole box is its body
    TargetTypeDefinition obstacle;
    obstacle.name = QStringLiteral("Przeszkoda");
    obstacle.kind = TargetKind::obstacle;
    TargetTypeDefinition picture;
    picture.name = QStringLiteral("Obraz");
    picture.kind = TargetKind::customImage;
    picture.imageSource = halfPictureSource;
    TargetTypeDefinition ipsc;
    ipsc.name = QStringLiteral("IPSC");
    ipsc.kind = TargetKind::ipsc;
    return {box, obstacle, picture, ipsc};
}

// A 4 × 3 picture (the custom box's own shape, so it fills the box) transparent on its left half.
inline const TargetAlphaMaskCache &masks()
{
    static TargetAlphaMaskCache *const cache = [] {
        auto *c = new TargetAlphaMaskCache;
        std::vector<std::uint8_t> alpha{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        c->insert(halfPictureSource, TargetAlphaMask(4, 3, std::move(alpha)));
        return c;
    }();
    return *cache;
}

inline StageTargetInstance placed(int typeIndex, QPointF position, int distanceIndex = 10)
{
    StageTargetInstance target;
    target.targetTypeIndex = typeIndex;
    target.position = position;
    target.distanceIndex = distanceIndex;
    return target;
}

// A stage with the given targets, all of them visible, before the run, the moving object switched off.
inline ProjectionStageInputs stageWith(QList<StageTargetInstance> targets)
{
    ProjectionStageInputs inputs;
    inputs.scenario.name = QStringLiteral("Próba");
    inputs.scenario.movingTargets = false;
    inputs.targetTypes = targetTypes();
    inputs.distanceOptions = shootingDistances();
    for (int i = 0; i < targets.size(); ++i)
        inputs.visibleTargetIndexes.append(i);
    inputs.stageTargets = std::move(targets);
    return inputs;
}

// The box target `index` is drawn in now.
inline QRectF drawnBox(const ProjectionStageInputs &inputs, int index)
{
    const StageTargetInstance target = animatedStageTarget(inputs, inputs.stageTargets.at(index), index);
    const TargetTypeDefinition &type = inputs.targetTypes.at(target.targetTypeIndex);
    const double scale = targetScaleForDistance(inputs, stageSize, inputs.distanceOptions.at(target.distanceIndex));
    return stageTargetRect(target, type.kind, stageSize, scale);
}

inline QPointF normalised(QPointF pixel)
{
    return {pixel.x() / stageSize.width(), pixel.y() / stageSize.height()};
}

} // namespace velkor::stage_fixtures
