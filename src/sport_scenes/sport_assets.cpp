#include "sport_scenes/sport_assets.h"

#include "platform/json_io.h"
#include "sport_scenes/sport_info.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

SportAssets &SportAssets::shared()
{
    static SportAssets assets(&SportAssets::decode);
    return assets;
}

SportAssets::SportAssets(std::function<QImage(SportKind kind)> decode)
{
    for (const SportKind kind : allSportKinds)
        m_pictures[static_cast<std::size_t>(kind)] =
            std::make_unique<SharedLoad<QImage>>([decode, kind] { return decode(kind); });
}

SharedLoad<QImage> &SportAssets::loading(SportKind kind) const
{
    return *m_pictures[static_cast<std::size_t>(kind)];
}

QCoro::Task<QImage> SportAssets::load(SportKind kind)
{
    return loading(kind).load();
}

QImage SportAssets::picture(SportKind kind) const
{
    const std::optional<QImage> &value = loading(kind).value();
    return value ? *value : QImage();
}

QImage SportAssets::decode(SportKind kind)
{
    QImage image = decodeStagePicture(sportAsset(kind), true);
    if (image.isNull())
        throw std::runtime_error(toUtf8(QStringLiteral("picture did not decode: ") + sportAsset(kind)));
    return image;
}

} // namespace velkor
