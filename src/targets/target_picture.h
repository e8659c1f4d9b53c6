#pragma once

// Pictures of targets and backgrounds: reading one from the asset bundle or a file, and fitting it into a box.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace velkor {

enum class PictureFit {
    contain, // whole picture inside the box, centred
    cover,   // the box filled, the overflow cropped, centred
};

// The picture at `source` ("assets/…" or a file path), premultiplied; a null image when it cannot be read or
// decoded.
QImage readTargetPicture(const QString &source);

// Where a picture of `picture` size lands in `box` with `fit`; empty for an empty picture or box.
QRectF fittedPictureRect(QSizeF picture, const QRectF &box, PictureFit fit);

} // namespace velkor
