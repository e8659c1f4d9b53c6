/*
 * Turns a bundled picture that fails to decode into an exception naming the asset, so callers
 * never receive a null image.
 */
#include "scene_kit/kind_pictures.h"

#include "platform/json_io.h"
#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

QImage decodeBundledPicture(const QString &asset)
{
    QImage image = decodeStagePicture(asset, true);
    if (image.isNull())
        throw std::runtime_error(toUtf8(QStringLiteral("picture did not decode: ") + asset));
    return image;
}

} // namespace velkor
