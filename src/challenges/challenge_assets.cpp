#include "challenges/challenge_assets.h"

#include "platform/json_io.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

ChallengeAssets &ChallengeAssets::shared()
{
    static ChallengeAssets assets(&ChallengeAssets::decode);
    return assets;
}

ChallengeAssets::ChallengeAssets(std::function<QImage(ChallengeKind kind)> decode)
{
    for (const ChallengeKind kind : allChallengeKinds)
        m_pictures[static_cast<std::size_t>(kind)] =
            std::make_unique<SharedLoad<QImage>>([decode, kind] { return decode(kind); });
}

SharedLoad<QImage> &ChallengeAssets::loading(ChallengeKind kind) const
{
    return *m_pictures[static_cast<std::size_t>(kind)];
}

QCoro::Task<QImage> ChallengeAssets::load(ChallengeKind kind)
{
    return loading(kind).load();
}

QImage ChallengeAssets::picture(ChallengeKind kind) const
{
    const std::optional<QImage> &value = loading(kind).value();
    return value ? *value : QImage();
}

QImage ChallengeAssets::decode(ChallengeKind kind)
{
    QImage image = decodeStagePicture(ChallengeInfo::asset(kind), true);
    if (image.isNull())
        throw std::runtime_error(toUtf8(QStringLiteral("picture did not decode: ") + ChallengeInfo::asset(kind)));
    return image;
}

} // namespace velkor
