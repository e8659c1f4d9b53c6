#include "animated_drills/drill_assets.h"

#include "animated_drills/drill_info.h"
#include "platform/json_io.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

DrillAssets &DrillAssets::shared()
{
    static DrillAssets assets(&DrillAssets::decode);
    return assets;
}

DrillAssets::DrillAssets(std::function<QImage(DrillKind kind)> decode)
{
    for (const DrillKind kind : allDrillKinds)
        m_pictures[static_cast<std::size_t>(kind)] =
            std::make_unique<SharedLoad<QImage>>([decode, kind] { return decode(kind); });
}

SharedLoad<QImage> &DrillAssets::loading(DrillKind kind) const
{
    return *m_pictures[static_cast<std::size_t>(kind)];
}

QCoro::Task<QImage> DrillAssets::load(DrillKind kind)
{
    return loading(kind).load();
}

QImage DrillAssets::picture(DrillKind kind) const
{
    const std::optional<QImage> &value = loading(kind).value();
    return value ? *value : QImage();
}

QImage DrillAssets::decode(DrillKind kind)
{
    QImage image = decodeStagePicture(drillAsset(kind), true);
    if (image.isNull())
        throw std::runtime_error(toUtf8(QStringLiteral("picture did not decode: ") + drillAsset(kind)));
    return image;
}

} // namespace velkor
