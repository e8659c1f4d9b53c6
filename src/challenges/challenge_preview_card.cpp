#include "challenges/challenge_preview_card.h"

#include "challenges/challenge_assets.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_targets_painter.h"
#include "targets/target_picture.h"

#include <QPainter>

#include <stdexcept>

namespace velkor {

namespace {

QImage bundledPicture(ChallengeKind kind)
{
    const QImage decoded = ChallengeAssets::shared().picture(kind);
    if (!decoded.isNull())
        return decoded;
    try {
        return ChallengeAssets::decode(kind);
    } catch (const std::runtime_error &) {
        return QImage(); // the card shows what it has
    }
}

} // namespace

ScenePreview challengePreview(ChallengeKind kind)
{
    return scenePreviewOf<ChallengeModel>(
        [kind] { return std::make_unique<ChallengeModel>(kind, ChallengeSettings::preview()); },
        [](ChallengeModel &model) { return std::make_shared<ChallengeTargetsPainter>(model); });
}

QImage challengeCatalogPicture(ChallengeKind kind, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xff10141a));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(QPointF(0, 0), QSizeF(size));
    const QImage backdrop = bundledPicture(kind);
    if (!backdrop.isNull())
        painter.drawImage(fittedPictureRect(backdrop.size(), card, PictureFit::cover), backdrop);
    paintScenePreview(painter, card.size(), challengePreview(kind));
    return picture;
}

ChallengePreview::ChallengePreview(ChallengeKind kind, QWidget *parent) : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("challengePreview"));
    setPicture(bundledPicture(kind));
    setPreview(challengePreview(kind));
}

} // namespace velkor
