#include "animated_drills/drill_preview_card.h"

#include "animated_drills/drill_assets.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_settings.h"
#include "animated_drills/drill_targets_painter.h"
#include "targets/target_picture.h"

#include <QPainter>

#include <stdexcept>

namespace velkor {

namespace {

QImage bundledBackground(DrillKind kind)
{
    const QImage decoded = DrillAssets::shared().picture(kind);
    if (!decoded.isNull())
        return decoded;
    try {
        return DrillAssets::decode(kind);
    } catch (const std::runtime_error &) {
        return QImage(); // the card shows what it has
    }
}

} // namespace

ScenePreview drillCatalogPreview(DrillKind kind)
{
    // The fixed preview settings draw nothing at random, so the seed only keeps the generator from reading the
    // system's entropy on every paint.
    return scenePreviewOf<DrillModel>(
        [kind] { return std::make_unique<DrillModel>(kind, DrillSettings::preview(), nullptr, 1); },
        [](DrillModel &model) { return std::make_shared<DrillTargetsPainter>(model); });
}

QImage drillCatalogPicture(DrillKind kind, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xff10141a));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(QPointF(0, 0), QSizeF(size));
    const QImage background = bundledBackground(kind);
    if (!background.isNull())
        painter.drawImage(fittedPictureRect(background.size(), card, PictureFit::cover), background);
    paintScenePreview(painter, card.size(), drillCatalogPreview(kind));
    return picture;
}

DrillPreview::DrillPreview(DrillKind kind, QWidget *parent) : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("drillPreview"));
    setPicture(bundledBackground(kind));
    setPreview(drillCatalogPreview(kind));
}

} // namespace velkor
