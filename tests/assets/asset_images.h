#pragma once

// The bundled pictures as the asset tests look at them: decoded to plain ARGB, and their alpha at a point.

#include "platform/asset_paths.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>

namespace velkor::test {

// The bundled picture `asset` in ARGB32; a null image when it is missing or does not decode.
inline QImage argbAsset(const QString &asset)
{
    QImage image(assetResourcePath(asset));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The alpha of the pixel under (x, y), given as fractions of the picture's width and height.
inline int alphaAt(const QImage &image, double x, double y)
{
    const int column = std::clamp(int(std::floor(x * image.width())), 0, image.width() - 1);
    const int row = std::clamp(int(std::floor(y * image.height())), 0, image.height() - 1);
    return qAlpha(image.pixel(column, row));
}

} // namespace velkor::test
