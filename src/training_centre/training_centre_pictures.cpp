/*
 * Picks the bundled picture of a catalogue entry and hands out card pictures from the shared
 * cache, making and shrinking one only when the cache holds none under its key.
 */
#include "training_centre/training_centre_pictures.h"

#include "platform/scene_picture_cache.h"
#include "targets/stage_picture_source.h"

namespace velkor {

std::optional<QString> centreCardPictureSource(const CentreEntry &entry)
{
    if (entry.stage.name == QLatin1String("Auto Sytuacyjne"))
        return QStringLiteral("assets/images/parking-office-v2.png");
    if (entry.stage.name == QLatin1String("Vehicle Escape"))
        return QStringLiteral("assets/images/parking-escape-v2.png");
    switch (entry.key) {
    case -8: return QStringLiteral("assets/images/clay-range-meadow-v1.png");
    case -7: return QStringLiteral("assets/images/city-promenade-v1.png");
    case -6: return QStringLiteral("assets/images/fbi-qualification-range-v1.png");
    case -5: return QStringLiteral("assets/images/rotor-outdoor-range-v1.png");
    case -4: return QStringLiteral("assets/images/forest-clearing-bg.png");
    case -3:
    case -2: return QStringLiteral("assets/images/indoor-training-bay-v1.png");
    default: return std::nullopt;
    }
}

QImage centreCardPicture(const QString &source, bool isAsset)
{
    // The prefix keeps a bundled asset and a file with the same path apart in the cache.
    const QString key = (isAsset ? QStringLiteral("centre card/asset:") : QStringLiteral("centre card/file:")) + source;
    return keptCentreCardPicture(key, [&] { return decodeStagePicture(source, isAsset); });
}

QImage keptCentreCardPicture(const QString &cacheKey, const std::function<QImage()> &make)
{
    ScenePictureCache &cache = ScenePictureCache::shared();
    if (const std::shared_ptr<const QImage> kept = cache.findOrMakeRoom<QImage>(cacheKey))
        return *kept;
    QImage picture = make();
    // A null picture is not inserted, so the next request calls make again.
    if (picture.isNull())
        return {};
    // The smallest size that covers the card area in the picture's own proportions: 1920 x 1080
    // becomes 711 x 400. A picture smaller than that would have to grow, so it is kept as it is.
    const QSize shown = picture.size().scaled(centreCardPictureSize, Qt::KeepAspectRatioByExpanding);
    if (shown.width() < picture.width())
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Read before the call below, which moves the picture away.
    const qint64 bytes = picture.sizeInBytes();
    return *cache.insert(cacheKey, std::move(picture), bytes);
}

} // namespace velkor
