#include "animated_drills/drill_preview_card.h"

#include "animated_drills/drill_assets.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_settings.h"
#include "animated_drills/drill_targets_painter.h"

namespace velkor {

namespace {

QImage bundledPicture(DrillKind kind)
{
    return keptOrDecodedPicture(DrillAssets::shared().picture(kind), [kind] { return DrillAssets::decode(kind); });
}

} // namespace

ScenePreview drillCatalogPreview(DrillKind kind)
{
    // The fixed preview settings draw nothing at random, so the seed only keeps the generator from reading the
    // system's entropy on every paint.
    return scenePreviewOf<DrillModel>(
        [kind] { return std::make_unique<DrillModel>(kind, DrillSettings::preview(), nullptr, 1); },
        [](DrillModel &model) { return std::make_shared<DrillTargetsPainter>(model, false); });
}

QImage drillCatalogPicture(DrillKind kind, QSize size)
{
    return scenePreviewPicture(size, bundledPicture(kind), drillCatalogPreview(kind));
}

DrillPreview::DrillPreview(DrillKind kind, QWidget *parent) : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("drillPreview"));
    setPicture(bundledPicture(kind));
    setPreview(drillCatalogPreview(kind));
}

} // namespace velkor
