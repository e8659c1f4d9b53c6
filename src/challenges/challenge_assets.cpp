/*
 * Supplies the kind list, decoder and cache to KindPictures, which does the keeping; the shared
 * set is built on the first call and then reused.
 */
#include "challenges/challenge_assets.h"

namespace velkor {

ChallengeAssets &ChallengeAssets::shared()
{
    static ChallengeAssets assets(&ChallengeAssets::decode, &ScenePictureCache::shared());
    return assets;
}

ChallengeAssets::ChallengeAssets(std::function<QImage(ChallengeKind kind)> decode, ScenePictureCache *cache)
    : KindPictures(allChallengeKinds, std::move(decode), cache)
{
}

QImage ChallengeAssets::decode(ChallengeKind kind)
{
    return decodeBundledPicture(ChallengeInfo::asset(kind));
}

} // namespace velkor
