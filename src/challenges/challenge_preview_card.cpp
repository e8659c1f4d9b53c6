/*
 * Puts a challenge's picture and a one-frame scene recipe together, once for a live card widget
 * and once as a plain image. Both routes use bundledPicture() and challengePreview(), so card and
 * catalogue picture start from the same inputs.
 */
#include "challenges/challenge_preview_card.h"

#include "challenges/challenge_assets.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_targets_painter.h"

namespace velkor {

namespace {

QImage bundledPicture(ChallengeKind kind)
{
    // The decoder goes along as a callable, so the choice between the shared picture and a decode
    // is left to the helper.
    return keptOrDecodedPicture(ChallengeAssets::shared().picture(kind), [kind] { return ChallengeAssets::decode(kind); });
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
    return scenePreviewPicture(size, bundledPicture(kind), challengePreview(kind));
}

ChallengePreview::ChallengePreview(ChallengeKind kind, QWidget *parent) : ScenePreviewCard(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("challengePreview"));
    setPicture(bundledPicture(kind));
    setPreview(challengePreview(kind));
}

} // namespace velkor
