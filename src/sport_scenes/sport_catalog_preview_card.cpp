#include "sport_scenes/sport_catalog_preview_card.h"

#include "clay_range/clay_settings.h"
#include "sport_scenes/sport_assets.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_targets_painter.h"
#include "sport_scenes/sporting_model.h"
#include "sport_scenes/sporting_painter.h"
#include "targets/target_picture.h"

#include <QPainter>

#include <stdexcept>

namespace velkor {

namespace {

QImage bundledBackdrop(SportKind kind)
{
    const QImage decoded = SportAssets::shared().picture(kind);
    if (!decoded.isNull())
        return decoded;
    try {
        return SportAssets::decode(kind);
    } catch (const std::runtime_error &) {
        return QImage(); // the card shows what it has
    }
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
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xff10141a));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(QPointF(0, 0), QSizeF(size));
    const QImage backdrop = bundledBackdrop(kind);
    if (!backdrop.isNull())
        painter.drawImage(fittedPictureRect(backdrop.size(), card, PictureFit::cover), backdrop);
    paintScenePreview(painter, card.size(), sportCatalogPreview(kind));
    return picture;
}

SportCatalogPreview::SportCatalogPreview(SportKind kind, QWidget *parent)
    : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("sportCatalogPreview"));
    setPicture(bundledBackdrop(kind));
    setPreview(sportCatalogPreview(kind));
}

} // namespace velkor
