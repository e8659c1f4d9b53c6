/*
 * Puts a catalogue card together from two layers: a bundled backdrop and a ScenePreview, which
 * carries a model factory, a painter factory and a pose step. The sporting kind has its own model
 * and painter, while the other four kinds share the steel ones. The card widget and the free
 * picture function draw on the same two helpers, so both show the same frame for a kind.
 */
#include "sport_scenes/sport_catalog_preview_card.h"

#include "clay_range/clay_settings.h"
#include "sport_scenes/sport_assets.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_targets_painter.h"
#include "sport_scenes/sporting_model.h"
#include "sport_scenes/sporting_painter.h"

namespace velkor {

namespace {

QImage bundledPicture(SportKind kind)
{
    return keptOrDecodedPicture(SportAssets::shared().picture(kind), [kind] { return SportAssets::decode(kind); });
}

} // namespace

ScenePreview sportCatalogPreview(SportKind kind)
{
    if (kind == SportKind::sporting) {
        ScenePreview preview = scenePreviewOf<SportingModel>(
            [] { return std::make_unique<SportingModel>(ClaySettings{}, 4); },
            [](SportingModel &model) { return std::make_shared<SportingPainter>(model); });
        preview.pose = [](ArenaModel &model, QSizeF size) {
            model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
            // The reset leaves the run awaiting its signal, so the signal has to be given before
            // the 1.8 s are advanced.
            model.beginOnSignal();
            model.advance(size, 1.8);
        };
        return preview;
    }
    ScenePreview preview = scenePreviewOf<SportModel>(
        [kind] { return std::make_unique<SportModel>(kind); },
        [](SportModel &model) { return std::make_shared<SportSceneTargetsPainter>(model); });
    preview.pose = [](ArenaModel &model, QSizeF) {
        model.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    };
    return preview;
}

QImage sportCatalogPicture(SportKind kind, QSize size)
{
    return scenePreviewPicture(size, bundledPicture(kind), sportCatalogPreview(kind));
}

SportCatalogPreview::SportCatalogPreview(SportKind kind, QWidget *parent)
    : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("sportCatalogPreview"));
    setPicture(bundledPicture(kind));
    setPreview(sportCatalogPreview(kind));
}

} // namespace velkor
