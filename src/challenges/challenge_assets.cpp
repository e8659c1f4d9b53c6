#include "challenges/challenge_assets.h"

namespace velkor {

ChallengeAssets &ChallengeAssets::shared()
{
    static ChallengeAssets assets(&ChallengeAssets::decode);
    return assets;
}

ChallengeAssets::ChallengeAssets(std::function<QImage(ChallengeKind kind)> decode)
    : KindPictures(allChallengeKinds, std::move(decode))
{
}

QImage ChallengeAssets::decode(ChallengeKind kind)
{
    return decodeBundledPicture(ChallengeInfo::asset(kind));
}

} // namespace velkor
