#include "training/indoor_range.h"

#include "targets/stage_picture_source.h"

#include <stdexcept>

namespace velkor {

QString IndoorRange::assetKey()
{
    return QStringLiteral("assets/images/indoor-training-bay-v1.png");
}

IndoorRange &IndoorRange::shared()
{
    static IndoorRange range(&IndoorRange::decodeBackdrop);
    return range;
}

IndoorRange::IndoorRange(std::function<QImage()> decode)
    : m_decoding(std::move(decode))
{
}

QCoro::Task<QImage> IndoorRange::load()
{
    return m_decoding.load();
}

QImage IndoorRange::image() const
{
    return m_decoding.value().value_or(QImage());
}

QImage IndoorRange::decodeBackdrop()
{
    QImage image = decodeStagePicture(assetKey(), true);
    if (image.isNull())
        throw std::runtime_error("the indoor range backdrop could not be decoded");
    return image;
}

} // namespace velkor
